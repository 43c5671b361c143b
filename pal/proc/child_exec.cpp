// child_exec.cpp - RULE: runs after fork(); only async-signal-safe calls, no allocation, no locks.
//
// Nothing here may call malloc, stdio, gettext, std::string or throw: another
// thread of the parent may have held a lock of any of them at the moment of
// the fork, and that lock stays taken forever in this copy. The reaper's mutex
// (held by the forking thread) is one of them; nothing here takes it, and exec
// or _exit discards it. Messages are built in a fixed buffer and written raw.
#include "pal/proc/child_exec.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include "pal/proc/child.h"

namespace zuv::proc {

namespace {

constexpr int kSetupFailed = 125;

// A message assembled without allocation and written to descriptor 2.
class RawMessage {
 public:
  RawMessage& operator<<(const char* text) {
    if (text == nullptr) text = "(null)";
    while (*text != '\0' && length_ < sizeof buffer_) buffer_[length_++] = *text++;
    return *this;
  }
  RawMessage& operator<<(long number) {
    char digits[24];
    int count = 0;
    const bool negative = number < 0;
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (negative) *this << "-";
    while (count > 0 && length_ < sizeof buffer_) buffer_[length_++] = digits[--count];
    return *this;
  }
  // The system's text for an error number, as an OsError would print it in
  // English: strerrordesc_np only looks up a static table.
  RawMessage& error(int number) {
    const char* text = strerrordesc_np(number);
    return *this << (text != nullptr ? text : "Unknown error") << " (" << static_cast<long>(number) << ")";
  }
  void write() {
    size_t done = 0;
    while (done < length_) {
      const ssize_t written = ::write(2, buffer_ + done, length_ - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      done += static_cast<size_t>(written);
    }
    length_ = 0;
  }

 private:
  char buffer_[2048];
  size_t length_ = 0;
};

void childHeader(RawMessage& message, const ExecPlan& plan) {
  message << "In child process " << static_cast<long>(::getpid()) << " (" << plan.arguments[0] << "):\n";
}

// A descriptor 0..2 that is to become another standard descriptor would be
// overwritten by an earlier dup2; a copy at 3 or above (close-on-exec) is safe.
int moveAboveStandard(int fd, int target) {
  if (fd < 0 || fd > 2 || fd == target) return fd;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  return copy >= 0 ? copy : fd;
}

void redirect(int fd, int target, const char* failure) {
  if (fd < 0) return;
  if (fd == target) {
    // dup2 onto itself keeps close-on-exec; clear it on this process's copy only.
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    return;
  }
  while (::dup2(fd, target) < 0) {
    if (errno == EINTR) continue;
    RawMessage message;
    (message << failure << static_cast<long>(errno) << "\n").write();
    return;
  }
}

// Descriptors this process inherited without close-on-exec (from our own
// parent, or opened by code that forgot the flag) must not reach the program:
// only 0, 1 and 2 do. Marking instead of closing keeps them usable for the
// creation hook until the exec.
void closeOthersOnExec() {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  rlimit limit{};
  rlim_t last = 65536;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < last) last = limit.rlim_cur;
  for (rlim_t fd = 3; fd < last; ++fd) {
    const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace

void execChild(const ExecPlan& plan, bool forked) noexcept {
  if (forked && plan.newProcessGroup && ::setpgid(0, 0) != 0) {
    RawMessage message;
    (message << "Failed to set new process group. Errno = " << static_cast<long>(errno) << "\n").write();
  }

  if (plan.signalMask != nullptr) ::pthread_sigmask(SIG_SETMASK, plan.signalMask, nullptr);

  const int stdoutFd = moveAboveStandard(plan.stdoutFd, 1);
  const int stderrFd = moveAboveStandard(plan.stderrFd, 2);
  const int stdinFd = moveAboveStandard(plan.stdinFd, 0);
  redirect(stdoutFd, 1, "Error dup2()'ing stdout: ");
  redirect(stderrFd, 2, "Error dup2()'ing stderr: ");
  redirect(stdinFd, 0, "Error dup2()'ing stdin: ");
  closeOthersOnExec();

  const bool changeDir = plan.workingDirectoryFd >= 0 || plan.workingDirectory != nullptr;
  if (changeDir && (plan.workingDirectoryFd >= 0 ? ::fchdir(plan.workingDirectoryFd)
                                                 : ::chdir(plan.workingDirectory)) != 0) {
    const int error = errno;
    RawMessage message;
    childHeader(message, plan);
    message << "\nCannot change working directory:\n"
            << "File system error at location: \""
            << (plan.workingDirectory != nullptr ? plan.workingDirectory : "(descriptor)") << "\": ";
    message.error(error) << "\n";
    message.write();
    ::_exit(kSetupFailed);
  }

  if (plan.affinity != nullptr && ::sched_setaffinity(0, sizeof(cpu_set_t), plan.affinity) != 0) {
    const int error = errno;
    RawMessage message;
    childHeader(message, plan);
    (message << "\nCannot set affinity: " << static_cast<long>(error) << "\n").write();
  }

  if (plan.child != nullptr) {
    try {
      plan.child->processCreationHook(BeforeExec);
    } catch (...) {
      RawMessage message;
      childHeader(message, plan);
      (message << "processCreationHook has thrown an exception\n").write();
      ::_exit(kSetupFailed);
    }
  }

  const char* file = plan.executable != nullptr ? plan.executable : plan.arguments[0];
  if (plan.environment == nullptr) {
    ::execvp(file, plan.arguments);
  } else {
    ::execve(file, plan.arguments, plan.environment);
    if (errno == ENOENT && plan.retryPath != nullptr) {
      ::execve(plan.retryPath, plan.arguments, plan.environment);
    }
  }

  const int error = errno;
  RawMessage message;
  childHeader(message, plan);
  message.error(error) << "\n";
  message.write();
  ::_exit(kSetupFailed);
}

}  // namespace zuv::proc
