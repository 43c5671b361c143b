// terminal_test.cpp - console width and terminal operations on real pseudo-terminals.
#include "app/console/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/console/test_support.h"
#include "pal/error.h"

namespace zuv {
namespace {

// The child role: reports the width it fixed before main on standard error.
int widthChild() {
  // Writes to standard error, because standard output is the descriptor whose width is under test.
  std::cerr << consoleWidth();
  return 0;
}

// The parent's write end is released after the child runs, so drain can see end of file once the
// child's copy closes too.
std::string widthOfChildWithOutputOn(int outFd) {
  testing::PipeFds report = testing::makePipe();
  const int status = testing::runSelf("width", outFd, report.write.get());
  report.write.reset();
  // A non-zero or abnormal exit would make the drained text meaningless, so the status is checked
  // first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return testing::drain(report.read.get());
}

// A 132-column pty gives "132"; a pty reporting 0 columns falls back to "80".
TEST(ConsoleWidthTest, IsTheColumnsOfStandardOutputsTerminal) {
  testing::Pty wide = testing::makePty(40, 132);
  EXPECT_EQ(widthOfChildWithOutputOn(wide.slave.get()), "132");
  testing::Pty zero = testing::makePty(0, 0);
  EXPECT_EQ(widthOfChildWithOutputOn(zero.slave.get()), "80") << "a terminal that reports no columns";
}

// On a pipe the size query fails with OsError, which consoleWidth turns into the default 80.
TEST(ConsoleWidthTest, Is80WhenStandardOutputIsNoTerminal) {
  testing::PipeFds output = testing::makePipe();
  EXPECT_EQ(widthOfChildWithOutputOn(output.write.get()), "80");
}

testing::Fd openNull(int flags) {
  testing::Fd fd(::open("/dev/null", flags | O_CLOEXEC));
  if (fd.get() < 0) testing::fail("open /dev/null");
  return fd;
}

// Puts all three standard descriptors on /dev/null and one of them on a pty,
// so that the test does not depend on how it was started. Nothing may print
// while it lives: standard output may be the pty.
struct OneStreamOnPty {
  // Members initialise in declaration order, not list order. So flushed runs first, then the pty
  // and /dev/null are opened, all three descriptors go to /dev/null, and finally fd goes to the
  // pty slave.
  explicit OneStreamOnPty(int fd)
      : null(openNull(O_RDWR)), in(0, null.get()), out(1, null.get()), err(2, null.get()), onPty(fd, pty.slave.get()) {}
  // Buffered output must reach the real standard output before it moves.
  int flushed = std::fflush(nullptr);
  testing::Pty pty = testing::makePty(25, 90);
  testing::Fd null;
  testing::ScopedRedirect in, out, err, onPty;
};

// Results are stored and checked only after the redirect ends, because standard output may be on
// the pty or /dev/null while it lives.
TEST(TerminalTest, StreamsMapToTheirDescriptors) {
  struct Case {
    StandardStream stream;
    int fd;
  };
  const Case cases[] = {{StandardStream::Output, 1}, {StandardStream::Error, 2}, {StandardStream::Input, 0}};
  for (const Case& c : cases) {
    bool output = false, error = false, input = false;
    TerminalSize size;
    {
      OneStreamOnPty redirect(c.fd);
      output = isTerminal(StandardStream::Output);
      error = isTerminal(StandardStream::Error);
      input = isTerminal(StandardStream::Input);
      size = terminalSize(c.stream);
    }
    SCOPED_TRACE(c.fd);
    // Only the descriptor put on the pty is a terminal, which shows each StandardStream value maps
    // to its own descriptor.
    EXPECT_EQ(output, c.fd == 1);
    EXPECT_EQ(error, c.fd == 2);
    EXPECT_EQ(input, c.fd == 0);
    EXPECT_EQ(size.rows, 25);
    EXPECT_EQ(size.columns, 90);
  }
}

// Comparing with ECHO forced into both flag sets shows that setEcho changed no other local-mode
// flag, and c_oflag is checked unchanged as well.
TEST(TerminalTest, SetEchoSwitchesTheEchoFlagOnly) {
  OneStreamOnPty redirect(0);
  termios before{}, off{}, on{};
  ASSERT_EQ(::tcgetattr(redirect.pty.slave.get(), &before), 0);
  setEcho(StandardStream::Input, false);
  ASSERT_EQ(::tcgetattr(redirect.pty.slave.get(), &off), 0);
  setEcho(StandardStream::Input, true);
  ASSERT_EQ(::tcgetattr(redirect.pty.slave.get(), &on), 0);
  EXPECT_EQ(off.c_lflag & ECHO, 0u);
  EXPECT_NE(on.c_lflag & ECHO, 0u);
  EXPECT_EQ(off.c_lflag | ECHO, on.c_lflag | ECHO);
  EXPECT_EQ(off.c_oflag, before.c_oflag);
}

// What is written to the pty slave is read back from the master side; the 16-byte buffer exceeds
// the 7 bytes expected.
TEST(TerminalTest, ClearScreenWritesEraseAndHome) {
  std::string seen;
  {
    OneStreamOnPty redirect(2);
    clearScreen(StandardStream::Error);
    char buffer[16];
    const ssize_t n = ::read(redirect.pty.master.get(), buffer, sizeof buffer);
    if (n > 0) seen.assign(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(seen, "\x1b[2J\x1b[H");
}

// /dev/null is no terminal, so the size query and tcgetattr fail with ENOTTY. clearScreen's write
// fails earlier, with EBADF, because the descriptor is open for reading only.
TEST(TerminalTest, FailuresThrowOsErrorWithErrno) {
  testing::Fd null = openNull(O_RDONLY);
  testing::ScopedRedirect input(0, null.get());
  try {
    terminalSize(StandardStream::Input);
    ADD_FAILURE() << "terminalSize of /dev/null did not throw";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), ENOTTY);
  }
  try {
    setEcho(StandardStream::Input, false);
    ADD_FAILURE() << "setEcho on /dev/null did not throw";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), ENOTTY);
  }
  EXPECT_FALSE(isTerminal(StandardStream::Input));
  // Writing to a descriptor opened for reading only fails with EBADF.
  try {
    clearScreen(StandardStream::Input);
    ADD_FAILURE() << "clearScreen on a read-only descriptor did not throw";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), EBADF);
  }
}

}  // namespace
}  // namespace zuv

// When the child-role environment variable is set, the binary acts as a child instead of running
// the tests; an unknown role exits with 125.
int main(int argc, char** argv) {
  if (const char* role = std::getenv(zuv::testing::kChildRole)) {
    if (std::string(role) == "width") return zuv::widthChild();
    return 125;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
