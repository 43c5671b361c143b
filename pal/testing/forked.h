// forked.h - runs a piece of a test in a forked child of the test process.
//
// Tests only. For steps that change the process for good (its user, groups or
// capabilities): the child does them and reports back a text, the test
// process keeps its own state. The child must not start threads' work that
// the parent holds locks for; the tests here use it from single-threaded
// test binaries. Set-up failures throw std::runtime_error.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace zuv::testing {

/// Runs `body` in a forked child and returns what it returned; an escaping
/// exception becomes "exception: " and its what(). A child that dies
/// otherwise gives "child ended with status <n>".
inline std::string inForkedChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("exception: ") + e.what();
    }
    std::size_t done = 0;
    while (done < result.size()) {
      const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended with status " + std::to_string(status);
  return result;
}

}  // namespace zuv::testing
