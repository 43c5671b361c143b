// child_exec.h - the code that runs in a new process between fork() and exec().
//
// After fork() in a threaded process the child may only make async-signal-safe
// calls: no allocation, no locks, no stdio, no exceptions. So everything the
// child needs is prepared before the fork as plain data in an ExecPlan, and
// failures are written raw to standard error before _exit(125).
#pragma once

#include <sched.h>
#include <signal.h>

namespace zuv::proc {

class Child;

/// Everything the new process does before it becomes the program.
struct ExecPlan {
  char* const* arguments = nullptr;    ///< null-terminated; entry 0 is the program
  const char* executable = nullptr;    ///< the file to execute; null: arguments[0]
  char* const* environment = nullptr;  ///< null-terminated, or null: inherit and search PATH (execvp)
  const char* retryPath = nullptr;     ///< exec this after ENOENT from execve; null: no retry
  const char* workingDirectory = nullptr;  ///< null: keep the parent's
  int workingDirectoryFd = -1;         ///< fchdir to it (workingDirectory names it); -1: none
  int stdinFd = -1;                    ///< becomes descriptor 0; -1: inherit
  int stdoutFd = -1;                   ///< becomes descriptor 1; -1: inherit
  int stderrFd = -1;                   ///< becomes descriptor 2; -1: inherit
  bool newProcessGroup = false;        ///< setpgid(0, 0) first (fork case only)
  const cpu_set_t* affinity = nullptr;  ///< null: inherit
  const sigset_t* signalMask = nullptr;  ///< mask for the program; null: keep
  Child* child = nullptr;              ///< its processCreationHook(BeforeExec) runs before exec
};

/// Sets up this process as `plan` says and executes the program. Never
/// returns: on failure it reports on standard error and calls _exit(125).
/// `forked` is false when the calling process replaces itself.
[[noreturn]] void execChild(const ExecPlan& plan, bool forked) noexcept;

}  // namespace zuv::proc
