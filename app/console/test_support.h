// test_support.h - test support for the console tests: capturing std::cout and
// std::cerr, moving standard descriptors, and re-running the test binary as a
// child on chosen descriptors (pipes, pseudo-terminals).
//
// A test binary that uses runSelf defines main(): when the variable kChildRole
// is set it runs that role and returns its exit code, otherwise it runs the tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/console/text_style.h"

extern char** environ;

namespace zuv::testing {

inline constexpr const char* kChildRole = "ZUV_CONSOLE_TEST_CHILD";

[[noreturn]] inline void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

/// An owned descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

/// Both ends of a close-on-exec pipe.
struct PipeFds {
  Fd read, write;
};

inline PipeFds makePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
  return PipeFds{Fd(fds[0]), Fd(fds[1])};
}

/// A pseudo-terminal in raw mode (no output processing) with the given window size.
struct Pty {
  Fd master, slave;
};

inline Pty makePty(unsigned short rows, unsigned short columns) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) fail("openpty");
  Pty pty{Fd(master), Fd(slave)};
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  termios attributes{};
  if (::tcgetattr(slave, &attributes) != 0) fail("tcgetattr");
  ::cfmakeraw(&attributes);
  if (::tcsetattr(slave, TCSANOW, &attributes) != 0) fail("tcsetattr");
  return pty;
}

/// Runs this executable with kChildRole=`role`, standard input on /dev/null,
/// standard output on `outFd` and standard error on `errFd`. The colour
/// variables are removed from the environment before `extraEnv`
/// ("NAME=value" entries) is added. Returns the wait status.
inline int runSelf(const std::string& role, int outFd, int errFd, const std::vector<std::string>& extraEnv = {}) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.starts_with("ZUV_NO_COLOR=") || text.starts_with("ZUV_FORCE_COLOR=") ||
        text.starts_with("NO_COLOR=") || text.starts_with("TERM=") ||
        text.starts_with(std::string(kChildRole) + "="))
      continue;
    env.push_back(text);
  }
  env.push_back(std::string(kChildRole) + "=" + role);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    errno = rc;
    fail("posix_spawn");
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) fail("waitpid");
  }
  return status;
}

/// Everything readable from `fd` until end of file, or EIO on a pty master
/// whose slave is closed everywhere. Gives up after 10 s without data.
inline std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, 10000) <= 0) return text;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

/// Sends std::cout and std::cerr into strings (the stream objects stay the
/// same, so their colour flags apply) and sets both colour flags; restores the
/// buffers and switches colours off again when it ends.
class CaptureStandardStreams {
 public:
  CaptureStandardStreams(bool stdoutColours, bool stderrColours)
      : oldOut_(std::cout.rdbuf(out_.rdbuf())), oldErr_(std::cerr.rdbuf(err_.rdbuf())) {
    setColourUse(stdoutColours, stderrColours);
  }
  ~CaptureStandardStreams() {
    setColourUse(false, false);
    std::cout.rdbuf(oldOut_);
    std::cerr.rdbuf(oldErr_);
  }
  std::string out() const { return out_.str(); }
  std::string err() const { return err_.str(); }

 private:
  std::ostringstream out_, err_;
  std::streambuf* oldOut_;
  std::streambuf* oldErr_;
};

/// Puts `replacement` on descriptor `target` and restores the old one when it ends.
class ScopedRedirect {
 public:
  ScopedRedirect(int target, int replacement) : target_(target), saved_(::fcntl(target, F_DUPFD_CLOEXEC, 10)) {
    if (saved_.get() < 0) fail("dup");
    if (::dup2(replacement, target) < 0) fail("dup2");
  }
  ~ScopedRedirect() { ::dup2(saved_.get(), target_); }

 private:
  int target_;
  Fd saved_;
};

}  // namespace zuv::testing
