// stream_file_test.cpp - fs::StreamFile on files, pipes and /proc, and the fill helpers.
#include "pal/fs/stream_file.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "pal/error.h"
#include "pal/fs/pipe.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

class StreamFileTest : public ::testing::Test {
 protected:
  // The C locale keeps error texts in English for the exact what() comparisons below.
  void SetUp() override { setlocale(LC_ALL, "C"); }
  testing::ScopedTempDir dir_;
};

TEST_F(StreamFileTest, WriteReadSyncOnAFile) {
  StreamFile out(dir_ / "f", Access::Write, kOpenCreate);
  EXPECT_EQ(out.write("hello", 5), 5u);
  EXPECT_TRUE(out.sync());
  out.close();

  StreamFile in(dir_ / "f", Access::Read);
  // Zeroed, so the five bytes read form a terminated string for EXPECT_STREQ.
  char buffer[16] = {};
  EXPECT_EQ(in.read(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(in.read(buffer, sizeof buffer), 0u);  // end of file

  // A default-constructed stream has no descriptor, so read(2) and write(2) on it fail, and the
  // failure surfaces as OsError.
  StreamFile closed;
  EXPECT_THROW(closed.read(buffer, 1), OsError);
  EXPECT_THROW(closed.write("x", 1), OsError);
}

TEST_F(StreamFileTest, PipeEndsAdoptAndCannotSync) {
  Pipe pipe;
  pipe.create();
  StreamFile reader, writer;
  reader.adopt(pipe, true);
  writer.adopt(pipe, false);
  EXPECT_EQ(pipe.readFd(), -1);
  EXPECT_EQ(pipe.writeFd(), -1);
  // fsync on a pipe fails with EINVAL, which sync() turns into false.
  EXPECT_FALSE(writer.sync());  // a pipe cannot be synced; no exception

  writeAll(writer, "abc", 3);
  // Closing the only write end makes the next read return 0, so readFull, asked for 8 bytes, stops
  // at 3.
  writer.close();
  char buffer[8] = {};
  EXPECT_EQ(readFull(reader, buffer, sizeof buffer), 3u);  // stops at end of input
  EXPECT_STREQ(buffer, "abc");

  try {
    // The pipe's read end has been -1 since the first adopt, and the check runs before close(), so
    // reader keeps its descriptor.
    reader.adopt(pipe, true);
    FAIL() << "no exception";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "Usage error: bad pipe end passed");
  }
  EXPECT_TRUE(reader.isOpen());  // a refused adopt keeps the stream's own descriptor
}

TEST_F(StreamFileTest, ReadOfAnEndedProcessThrowsNoSuchProcessError) {
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    pause();
    _exit(0);
  }
  StreamFile status("/proc/" + std::to_string(child) + "/status", Access::Read);
  kill(child, SIGKILL);
  // Reaping the child removes it entirely, so a read through the status descriptor opened while it
  // lived fails with ESRCH.
  waitpid(child, nullptr, 0);
  char buffer[64];
  EXPECT_THROW(status.read(buffer, sizeof buffer), NoSuchProcessError);
}

// Outputs and inputs that move at most `chunk` bytes per call.
class Trickle : public IInOut {
 public:
  explicit Trickle(size_t chunk, std::string input = "") : chunk_(chunk), input_(std::move(input)) {}
  size_t write(const void* data, size_t count) override {
    size_t n = std::min(count, chunk_);
    written_.append(static_cast<const char*>(data), n);
    ++calls_;
    return n;
  }
  bool sync() override { return true; }
  size_t read(void* buffer, size_t count) override {
    // Capped by the bytes left, so offset_ never passes input_.size() and an exhausted input
    // returns 0.
    size_t n = std::min({count, chunk_, input_.size() - offset_});
    std::memcpy(buffer, input_.data() + offset_, n);
    offset_ += n;
    return n;
  }
  std::string written_;
  int calls_ = 0;

 private:
  size_t chunk_;
  std::string input_;
  size_t offset_ = 0;
};

TEST_F(StreamFileTest, FillHelpersRepeatShortTransfers) {
  Trickle out(3);
  // Chunks of 3 move 3, 3, 3 and then 1 byte, which makes four calls.
  writeAll(out, "0123456789", 10);
  EXPECT_EQ(out.written_, "0123456789");
  EXPECT_EQ(out.calls_, 4);

  Trickle in(4, "abcdefghij");
  char buffer[16] = {};
  EXPECT_EQ(readFull(in, buffer, 6), 6u);  // exactly the count, across short reads
  EXPECT_STREQ(buffer, "abcdef");
  // The first readFull took 4 and then 2 bytes. Here the 4 bytes left come in one read, and the
  // next read returns 0.
  EXPECT_EQ(readFull(in, buffer, 16), 4u);  // the rest, then end of input

  Trickle stuck(0);
  EXPECT_THROW(writeAll(stuck, "x", 1), OsError);  // no endless loop on a zero write
}

TEST_F(StreamFileTest, LargeTransferThroughARealPipe) {
  Pipe pipe;
  pipe.create();
  StreamFile reader, writer;
  reader.adopt(pipe, true);
  writer.adopt(pipe, false);

  std::string data(1 << 20, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  std::string received(data.size() + 1, '\0');
  size_t count = 0;
  // A megabyte is far more than a pipe's default buffer, so writeAll blocks until this thread
  // drains it. received has one spare byte, so readFull can stop only at end of input, and any
  // extra byte would show in count.
  std::thread consumer([&] { count = readFull(reader, received.data(), received.size()); });
  writeAll(writer, data.data(), data.size());
  writer.close();
  consumer.join();
  EXPECT_EQ(count, data.size());
  received.resize(count);
  // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing a megabyte of data.
  EXPECT_TRUE(received == data);
}

}  // namespace
}  // namespace zuv::fs
