// piped_child_test.cpp - feeding and capturing children through pipes, pipelines and failures.
#include "pal/proc/piped_child.h"

#include <errno.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "pal/error.h"
#include "pal/fs/file.h"
#include "pal/proc/environment.h"
#include "pal/proc/path_lookup.h"
#include "pal/proc/test_platform.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::proc {
namespace {

using zuv::testing::ScopedTempDir;

// Bytes that differ from one position to the next, so a lost or repeated block shows.
std::string patternedData(std::size_t size) {
  std::string data(size, '\0');
  unsigned value = 12345;
  for (auto& byte : data) {
    value = value * 1103515245u + 12345u;
    byte = static_cast<char>(value >> 16);
  }
  return data;
}

TEST(PipedChildTest, SetProgramFindsOrClearsArgumentZero) {
  PipedChild child;
  EXPECT_TRUE(child.setProgram("sh"));
  EXPECT_EQ(child.arguments(), std::vector<std::string>{findInPath("sh")});

  child.arguments().push_back("-c");
  EXPECT_FALSE(child.setProgram("zuv-no-such-program"));
  EXPECT_EQ(child.arguments(), (std::vector<std::string>{"", "-c"}));

  // An existing file is taken as it is; otherwise its last component is searched.
  ScopedTempDir dir;
  const std::string local = dir.writeFile("tool", "", 0644);
  EXPECT_TRUE(child.setProgram(local, true));
  EXPECT_EQ(child.arguments()[0], local);
  EXPECT_TRUE(child.setProgram("/no/such/dir/sh", true));
  EXPECT_EQ(child.arguments()[0], findInPath("sh"));

  EXPECT_FALSE(child.setProgram("/no/such/dir/zuv-tool", false));
  try {
    child.setProgram("/no/such/dir/zuv-tool", true);
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "Couldn't find the 'zuv-tool' program");
  }
}

TEST(PipedChildTest, WriteAndReadThroughThePipes) {
  PipedChild cat;
  cat.arguments() = {"/bin/cat"};
  cat.start(StdinPipe | StdoutPipe);
  std::vector<std::size_t> progress;
  cat.writeStdin("hello world", 11, [&](std::size_t total) { progress.push_back(total); });
  cat.closeStdin();
  char buffer[32] = {};
  EXPECT_EQ(cat.read(buffer, 11, true, true), 11u);
  EXPECT_EQ(std::string(buffer), "hello world");
  EXPECT_EQ(cat.read(buffer, sizeof buffer, true, true), 0u) << "end of output";
  EXPECT_TRUE(cat.wait());
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 11u);
  EXPECT_FALSE(cat.stdoutReader().isOpen()) << "wait closes the streams";
}

TEST(PipedChildTest, CommunicateCollectsEachStream) {
  PipedChild child;
  child.arguments() = {"/bin/sh", "-c", "cat; echo one; echo two >&2; echo three"};
  const std::string input = "in\n";
  std::string out = "kept:", err;
  EXPECT_TRUE(child.communicate(&input, &out, &err));
  EXPECT_EQ(out, "kept:in\none\nthree\n") << "output is appended";
  EXPECT_EQ(err, "two\n");

  std::string both;  // one string for both: the streams share one pipe, in order
  EXPECT_TRUE(child.communicate(&input, &both, &both));
  EXPECT_EQ(both, "in\none\ntwo\nthree\n");

  std::string onlyErr;  // no stdin text: /dev/null; no stdout string: discarded
  EXPECT_TRUE(child.communicate(nullptr, nullptr, &onlyErr));
  EXPECT_EQ(onlyErr, "two\n");

  const std::string empty;
  std::string out2;
  child.arguments() = {"/bin/cat"};
  EXPECT_TRUE(child.communicate(&empty, &out2, nullptr));
  EXPECT_EQ(out2, "");
}

TEST(PipedChildTest, CommunicateMovesMegabytesBothWaysWithoutDeadlock) {
  const std::string input = patternedData(8u << 20);  // far more than a pipe holds
  PipedChild cat;
  cat.arguments() = {"/bin/cat"};
  std::string out;
  ASSERT_TRUE(cat.communicate(&input, &out, nullptr));
  EXPECT_TRUE(out == input) << "sizes " << out.size() << " and " << input.size();

  // The child writes both outputs while it still reads: all three pipes are busy at once.
  const std::string half = patternedData(3u << 20);
  PipedChild tee;
  tee.arguments() = {"/bin/sh", "-c", "tee /dev/stderr"};
  std::string teeOut, teeErr;
  ASSERT_TRUE(tee.communicate(&half, &teeOut, &teeErr));
  EXPECT_TRUE(teeOut == half) << teeOut.size();
  EXPECT_TRUE(teeErr == half) << teeErr.size();
}

TEST(PipedChildTest, SameStringForInputAndOutputIsRefusedBeforeStarting) {
  PipedChild child;
  child.arguments() = {"/bin/cat"};
  std::string text = "x";
  for (auto [out, err] : {std::pair{&text, (std::string*)nullptr}, std::pair{(std::string*)nullptr, &text}}) {
    try {
      child.communicate(&text, out, err);
      ADD_FAILURE() << "no exception";
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(),
                   "Usage error: Passed the same string object for stdin as for stdout and/or stderr");
    }
    EXPECT_EQ(child.pid(), -1);
  }
}

TEST(PipedChildTest, RunOrThrowGivesTheCommandAndItsStderr) {
  PipedChild child;
  child.arguments() = {"/bin/sh", "-c", "echo word >&2; exit 3"};
  try {
    child.runOrThrow(0);
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "'/bin/sh -c echo word >&2; exit 3' failed (3):\n\nword");
  }

  // Output sent into the stdout pipe is collected from there; surrounding
  // white space is trimmed.
  child.arguments() = {"/bin/sh", "-c", "echo; echo '  out'; echo err >&2; kill -9 $$"};
  try {
    child.runOrThrow(StdoutPipe | StderrToStdout);
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()),
              "'/bin/sh -c echo; echo '  out'; echo err >&2; kill -9 $$' failed (255):\n\nout\nerr");
  }

  child.arguments() = {"/bin/sh", "-c", "head -c 1000000 /dev/zero; echo fine >&2"};
  EXPECT_NO_THROW(child.runOrThrow(StdoutPipe)) << "unread output must not block the child";
}

TEST(PipedChildTest, PipeToRunsAPipeline) {
  ScopedTempDir dir;
  PipedChild producer, sorter;
  producer.arguments() = {"/bin/sh", "-c", "printf 'b\\na\\nc\\n'"};
  sorter.arguments() = {"/bin/sh", "-c", "sort > '" + (dir / "sorted") + "'"};
  EXPECT_TRUE(producer.pipeTo(sorter));
  EXPECT_EQ(zuv::testing::readFile(dir / "sorted"), "a\nb\nc\n");
  EXPECT_EQ(sorter.stdinFd(), -1);

  producer.arguments() = {"/bin/sh", "-c", "echo x; exit 2"};
  EXPECT_FALSE(producer.pipeTo(sorter));
  EXPECT_EQ(producer.exitInfo().exitCode(), 2);
  EXPECT_TRUE(sorter.exitInfo().succeeded());
}

TEST(PipedChildTest, WritingToAChildThatStoppedReadingThrowsEpipe) {
  ScopedTempDir dir;
  const std::string data(1u << 20, 'x');
  fs::File file(dir.writeFile("data", data), fs::Access::Read);
  // Each way of feeding a child that reads one byte; communicate writes
  // without blocking, the others block.
  const struct {
    const char* name;
    bool started;  ///< the child is started before the feed, and stays present after it
    std::function<void(PipedChild&)> feed;
  } feeds[] = {
      {"writeStdin", true, [&](PipedChild& c) { c.writeStdin(data.data(), data.size()); }},
      {"writeStdinFrom", true, [&](PipedChild& c) { c.writeStdinFrom(file, 0, data.size()); }},
      {"communicate", false, [&](PipedChild& c) { c.communicate(&data, nullptr, nullptr); }},
  };
  for (const auto& feed : feeds) {
    SCOPED_TRACE(feed.name);
    PipedChild head;
    head.arguments() = {"/usr/bin/head", "-c", "1"};
    if (feed.started) head.start(StdinPipe | StdoutNull);
    try {
      feed.feed(head);
      FAIL() << "all written to a child that reads one byte";
    } catch (const OsError& e) {
      EXPECT_EQ(e.errorNumber(), EPIPE);
    }
    // The blocked SIGPIPE of the failed write must not wait for the mask to lift.
    sigset_t pending;
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    if (feed.started) {
      EXPECT_TRUE(head.isPresent());
      EXPECT_TRUE(head.wait());
    } else {
      head.wait();
    }
  }
}

TEST(PipedChildTest, WriteStdinFromFeedsAFileRange) {
  ScopedTempDir dir;
  const std::string data = patternedData(3u << 20);
  fs::File file(dir.writeFile("data", data), fs::Access::Read);

  // A range across many buffers, starting and ending inside one.
  PipedChild cat;
  cat.arguments() = {"/bin/sh", "-c", "cat > '" + (dir / "copy") + "'"};
  cat.start(StdinPipe);
  const std::size_t offset = 1000, length = data.size() - 5000;
  std::size_t last = 0;
  cat.writeStdinFrom(file, offset, length, [&](std::size_t done) {
    EXPECT_GT(done, last);
    last = done;
  });
  EXPECT_TRUE(cat.wait());
  EXPECT_EQ(last, length);
  EXPECT_TRUE(zuv::testing::readFile(dir / "copy") == data.substr(offset, length));

  // A range beyond the end of the file.
  cat.start(StdinPipe | StdoutNull);
  try {
    cat.writeStdinFrom(file, data.size() - 10, 20);
    FAIL() << "a range beyond the end was fed";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), EIO);
  }
  cat.wait();
}

TEST(PipedChildTest, StartWhilePresentAndTermination) {
  PipedChild cat;
  cat.arguments() = {"/bin/cat"};
  cat.start(StdinPipe | StdoutPipe);
  try {
    cat.start(StdinPipe);
    FAIL() << "second start";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "Usage error: A child is still present");
  }
  EXPECT_TRUE(cat.stdinWriter().isOpen()) << "the running child's streams are untouched";
  cat.terminate();
  EXPECT_FALSE(cat.wait());
  EXPECT_TRUE(cat.exitInfo().killed());
  EXPECT_EQ(cat.exitInfo().exitCode(), 255);
  EXPECT_EQ(cat.exitInfo().toString(), "finished: 1\nkilled: 1");
}

TEST(PipedChildTest, ProgramThatCannotBeStartedIsNamedWithTheReason) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizer runtimes need descriptors of their own (they probe memory
  // through a pipe) and report false errors once none are left.
  GTEST_SKIP() << "descriptor limit under a sanitizer runtime";
#endif
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  // The lowest free descriptor becomes the limit: no pipe can be made.
  const int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  PipedChild cat;
  cat.arguments() = {"/bin/cat"};
  try {
    cat.start(StdinPipe);
    ADD_FAILURE() << "started without descriptors";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(), "Cannot start '/bin/cat'");
    const auto* cause = dynamic_cast<const OsError*>(e.cause());
    ASSERT_NE(cause, nullptr);
    EXPECT_EQ(cause->errorNumber(), EMFILE);
  }
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_FALSE(cat.isPresent());
}

}  // namespace
}  // namespace zuv::proc
