// child.h - proc::Child: the description of one child process and the handle on it.
//
// A Child forks and executes a program, registers it with the reaper
// (shepherd.h) and waits for its end through it; it never calls wait() itself.
// Failures in the parent throw: UsageError for misuse, RuntimeError for bad
// settings or a deferred platform, OsError for failed system calls. Failures in
// the new process are never thrown back: it writes its message to its standard
// error and exits with 125.
//
//   proc::Child child;
//   child.arguments() = {"/bin/sh", "-c", "exit 3"};
//   child.start(proc::ForkChild);
//   proc::ExitInfo info = child.wait();   // info.exitCode() == 3
//
// One thread at a time uses a Child; only pid() may be read from another one
// (the quit handler reads it on the signal thread). The destructor neither
// kills nor waits; a child still running is then left to the reaper, and a
// notification of this object that is running meanwhile is waited for.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "pal/proc/exit_info.h"
#include "pal/proc/shepherd.h"

namespace zuv::proc {

class Child;

/// How start() creates the process.
enum CreationDisposition : int {
  ForkChild = 0,       ///< fork a child and keep running
  ReplaceProcess = 1,  ///< no fork: this process becomes the program
};

/// The moment of the new process at which processCreationHook runs.
enum ProcessCreationStep : int {
  BeforeExec = 0,  ///< right before the exec call
};

/// Told when a child has ended; called on the reaper thread.
class ChildObserver {
 public:
  /// `child` has ended; its status is filed, so child.wait() returns at once.
  virtual void notifyChildExited(Child& child) = 0;
  virtual ~ChildObserver();
};

class Child {
 public:
  /// The most CPU affinity entries (CPUs 0..1023).
  static constexpr std::size_t kMaxCpus = 1024;

  Child();
  /// Frees the description; a running child is neither killed nor waited for.
  virtual ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// Runs in the new process at `step` (after fork, so only async-signal-safe
  /// calls, no allocation). The default does nothing.
  virtual void processCreationHook(ProcessCreationStep step);

  /// Starts the program. ForkChild returns in the parent with pid() set;
  /// ReplaceProcess returns only when a check fails (and exits with 125 when
  /// the exec fails). UsageError "Unsupported CreationDisposition", "No
  /// executable specified", "A child is still present"; RuntimeError "Too many
  /// CPU affinity settings" or while the platform is deferred; OsError for a
  /// bad descriptor or a failed fork.
  void start(CreationDisposition disposition);
  /// Waits for the end through the reaper; with `withTimeout` at most
  /// `timeoutMs` milliseconds (finished false then, the child stays present).
  /// pid() becomes -1 once finished, and when the wait throws. UsageError
  /// "tried to wait on non-existent child" when none is present.
  ExitInfo wait(bool withTimeout = false, std::int64_t timeoutMs = 0);
  /// Sends SIGTERM; NoSuchProcessError when the process is gone. Does not wait.
  void terminate();
  /// Sends SIGKILL; NoSuchProcessError when the process is gone. Does not wait.
  void kill();
  /// Sets the observer (null: none). RuntimeError "Can't set notify callback if
  /// child is already running" while a child is present.
  void setObserver(ChildObserver* observer);

  /// The running child's process id; -1 when none is present. Any thread may read it.
  pid_t pid() const { return pid_.load(); }
  /// True from a successful fork until a wait that finished.
  bool isPresent() const { return pid() != -1; }
  /// The reaper's ticket of the present child (shepherd.h); 0 before the first start.
  Shepherd::Ticket ticket() const { return ticket_; }

  /// The argument vector; entry 0 is the program (a path, or a name looked up in PATH).
  std::vector<std::string>& arguments() { return arguments_; }
  const std::vector<std::string>& arguments() const { return arguments_; }
  /// "NAME=value" entries; empty: the child inherits this process's environment,
  /// else it gets exactly these.
  std::vector<std::string>& environment() { return environment_; }
  const std::vector<std::string>& environment() const { return environment_; }
  /// The file to execute when it is not argument 0 (the program then sees
  /// argument 0 as given); empty: argument 0 names the program.
  void setExecutable(const std::string& path) { executable_ = path; }
  const std::string& executable() const { return executable_; }
  /// The child's working directory; empty: the parent's.
  void setWorkingDirectory(const std::string& directory) { workingDirectory_ = directory; }
  const std::string& workingDirectory() const { return workingDirectory_; }
  /// An open directory that the child makes its working directory with
  /// fchdir, so that the path is not resolved again; -1: none. It takes
  /// precedence over setWorkingDirectory(), whose path then only names it in
  /// messages. The descriptor stays the caller's and must be open at start().
  void setWorkingDirectoryFd(int fd) { workingDirectoryFd_ = fd; }
  int workingDirectoryFd() const { return workingDirectoryFd_; }
  /// Entry i true: the child may run on CPU i. Empty: inherited.
  void setCpuAffinity(std::vector<bool> cpus) { cpuAffinity_ = std::move(cpus); }
  const std::vector<bool>& cpuAffinity() const { return cpuAffinity_; }
  /// The child makes itself leader of a new process group first.
  void setNewProcessGroup(bool newGroup) { newProcessGroup_ = newGroup; }
  bool newProcessGroup() const { return newProcessGroup_; }
  /// Descriptors to become the child's 0, 1 and 2; -1: inherited. They stay
  /// close-on-exec in this process; only the child's copy loses the flag.
  void setStdinFd(int fd) { stdinFd_ = fd; }
  void setStdoutFd(int fd) { stdoutFd_ = fd; }
  void setStderrFd(int fd) { stderrFd_ = fd; }
  int stdinFd() const { return stdinFd_; }
  int stdoutFd() const { return stdoutFd_; }
  int stderrFd() const { return stderrFd_; }

  /// The arguments joined by single spaces, for messages.
  std::string commandLine() const;

 private:
  friend class Shepherd;
  /// Reaper thread: calls the observer.
  void notifyExited();

  std::vector<bool> cpuAffinity_;
  std::vector<std::string> environment_;
  std::vector<std::string> arguments_;
  std::atomic<pid_t> pid_{-1};
  Shepherd::Ticket ticket_ = 0;
  std::string executable_;
  std::string workingDirectory_;
  int workingDirectoryFd_ = -1;
  int stdoutFd_ = -1;
  int stderrFd_ = -1;
  int stdinFd_ = -1;
  ChildObserver* observer_ = nullptr;
  bool newProcessGroup_ = false;
};

}  // namespace zuv::proc
