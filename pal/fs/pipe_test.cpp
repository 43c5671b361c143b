// pipe_test.cpp - fs::Pipe: close-on-exec ends, closing, moving and the destructor's report.
#include "pal/fs/pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "pal/error.h"

namespace zuv::fs {
namespace {

class PipeTest : public ::testing::Test {
 protected:
  // Fixes the locale before each test, so the message text compared below does not depend on the
  // environment's locale.
  void SetUp() override { setlocale(LC_ALL, "C"); }
};

// F_GETFD fails on a descriptor number that is not open.
bool isOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Runs a real shell that tests whether descriptor `fd` reached it.
bool inheritedByChild(int fd) {
  // The child execs a real shell, which closes every FD_CLOEXEC descriptor. The shell then finds
  // /proc/self/fd/N only for a descriptor that was inherited.
  pid_t child = fork();
  if (child == 0) {
    std::string test = "test -e /proc/self/fd/" + std::to_string(fd);
    execl("/bin/sh", "sh", "-c", test.c_str(), static_cast<char*>(nullptr));
    // If exec fails, status 127 counts as "not inherited".
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PipeTest, EndsCarryDataAndStayOutOfChildren) {
  Pipe pipe;
  pipe.create();
  ASSERT_NE(pipe.readFd(), -1);
  ASSERT_NE(pipe.writeFd(), -1);
  EXPECT_FALSE(inheritedByChild(pipe.readFd()));
  EXPECT_FALSE(inheritedByChild(pipe.writeFd()));
  // One byte written at one end and read at the other shows both ends belong to the same pipe.
  ASSERT_EQ(write(pipe.writeFd(), "x", 1), 1);
  char c = 0;
  ASSERT_EQ(read(pipe.readFd(), &c, 1), 1);
  EXPECT_EQ(c, 'x');

  // The explicit close-on-exec calls keep working on such ends.
  pipe.closeOnExecRead();
  pipe.closeOnExecWrite();
  int readEnd = pipe.readFd();
  pipe.closeRead();
  // Closing an end already at -1 does nothing and does not throw.
  pipe.closeRead();  // no-op at -1
  EXPECT_EQ(pipe.readFd(), -1);
  EXPECT_FALSE(isOpenDescriptor(readEnd));
  pipe.closeWrite();
  EXPECT_EQ(pipe.writeFd(), -1);
  // The read end is now -1, so fcntl fails and setCloseOnExec() throws.
  EXPECT_THROW(pipe.closeOnExecRead(), OsError);
}

TEST_F(PipeTest, MoveTakesBothEnds) {
  Pipe first;
  first.create();
  int r = first.readFd(), w = first.writeFd();
  // The moved-from pipe holds -1 on both ends, so its destructor has nothing to report.
  Pipe second(std::move(first));
  EXPECT_EQ(first.readFd(), -1);
  EXPECT_EQ(first.writeFd(), -1);
  EXPECT_EQ(second.readFd(), r);
  EXPECT_EQ(second.writeFd(), w);
  EXPECT_EQ(second.releaseRead(), r);
  EXPECT_EQ(second.readFd(), -1);
  // releaseRead() handed the read end over, so the test closes it itself. closeWrite() then leaves
  // both ends at -1 before destruction.
  close(r);
  second.closeWrite();
}

TEST_F(PipeTest, DestroyedWithAnOpenEndReportsOnceAndClosesBoth) {
  int r = -1, w = -1;
  ::testing::internal::CaptureStderr();
  {
    Pipe pipe;
    pipe.create();
    r = pipe.readFd();
    w = pipe.writeFd();
    // With only the write end closed, destruction reports once and still closes the read end.
    pipe.closeWrite();
  }
  // Checked before the captured text is read, so the destructor has already run.
  bool readOpen = isOpenDescriptor(r), writeOpen = isOpenDescriptor(w);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Usage error: One or both Pipe FDs weren't closed\n");
  EXPECT_FALSE(readOpen);
  EXPECT_FALSE(writeOpen);

  ::testing::internal::CaptureStderr();
  {
    // Both ends are closed before destruction, so nothing is written to standard error.
    Pipe closed;
    closed.create();
    closed.closeRead();
    closed.closeWrite();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace zuv::fs
