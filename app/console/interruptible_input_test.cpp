// interruptible_input_test.cpp - reading standard input until a line or an interruption.
#include "app/console/interruptible_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <istream>
#include <string>
#include <thread>

namespace zuv {
namespace {

// Standard input on a pipe for the life of the object.
class PipeOnStdin {
 public:
  // A duplicate of the real descriptor 0 is kept so the destructor can put it back, then the
  // pipe's read end takes its place.
  PipeOnStdin() {
    EXPECT_EQ(pipe(ends_), 0);
    saved_ = dup(STDIN_FILENO);
    dup2(ends_[0], STDIN_FILENO);
  }
  ~PipeOnStdin() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
    close(ends_[0]);
    closeWriter();
  }
  void write(const std::string& text) { EXPECT_EQ(::write(ends_[1], text.data(), text.size()), ssize_t(text.size())); }
  void closeWriter() {
    if (ends_[1] >= 0) close(ends_[1]);
    ends_[1] = -1;
  }
  int readEnd() const { return ends_[0]; }

 private:
  int ends_[2] = {-1, -1};
  int saved_ = -1;
};

TEST(InterruptibleInput, ReadsOneLineAndLeavesTheRest) {
  PipeOnStdin stdinPipe;
  stdinPipe.write("yes\nfor the next program\n");
  InterruptibleInput input;
  std::istream in(&input);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "yes");
  char rest[64] = {};
  // "for the next program\n" is 21 bytes; getting all of them back shows that the buffer stopped
  // right after the first newline.
  EXPECT_EQ(read(stdinPipe.readEnd(), rest, sizeof rest), 21) << "only the answer was taken";
  stdinPipe.closeWriter();
  EXPECT_FALSE(std::getline(in, line)) << "end of input";
}

TEST(InterruptibleInput, InterruptEndsAWaitingReadForGood) {
  PipeOnStdin stdinPipe;  // nothing is ever written: a read waits
  InterruptibleInput input;
  std::istream in(&input);
  std::string line;
  bool got = true;
  // The reader may already block in poll or not have started yet; either way interrupt() must end
  // its getline.
  std::thread reader([&] { got = static_cast<bool>(std::getline(in, line)); });
  input.interrupt();
  reader.join();
  EXPECT_FALSE(got);
  EXPECT_TRUE(input.interrupted());
  // The eventfd stays readable and the flag stays set, so data now waiting on the pipe is still
  // not read; clear() only resets the stream's own failure bits.
  stdinPipe.write("late\n");
  in.clear();
  EXPECT_FALSE(std::getline(in, line)) << "input written after the interruption is not read";
}

}  // namespace
}  // namespace zuv
