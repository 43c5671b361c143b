// shepherd.h - the child reaper: the one place in the process that collects ended children.
//
// A thread named "shepherd" calls wait() for any child, files each status under
// the child's pid, wakes whoever waits for that pid and notifies the child's
// observer. proc::Child registers every child it forks here and asks here for
// the status; no other code waits for children, and any child not started
// through proc::Child is collected here and its status dropped with a message.
//
// Errors of the mutex and condition calls throw OsError; creating the reaper
// while the platform is deferred throws RuntimeError. A timed wait that runs
// out is a false result. Errors inside the thread body are reported on standard
// error and never end it.
//
// Lock order: the creation lock is released before the reaper's mutex is
// taken; the reaper's mutex is never held while calling wait() or an observer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "pal/thread/condition.h"
#include "pal/thread/mutex.h"
#include "pal/thread/thread.h"

namespace zuv::proc {

class Child;

class Shepherd : public thread::Runnable {
 public:
  /// The reaper, created and started on first use. RuntimeError "Tried to
  /// lazy-initialize shepherd before forking" while the platform is deferred.
  static Shepherd& instance();
  /// The reaper when one exists, else null; never creates one.
  static Shepherd* existing();
  /// Set while the platform start-up is deferred: no reaper may be created then.
  static void setDeferred(bool deferred);
  /// Stops and deletes the reaper (statuses nobody asked for are lost). A later
  /// child start creates a new one. Never throws.
  static void destroy() noexcept;

  ~Shepherd() override;

  /// The mutex that Child::start holds from before fork() until registerChild,
  /// so the reaper cannot collect the child before it knows the pid.
  Mutex& mutex() { return mutex_; }
  /// Records a forked child; `notify` (may be null) gets notifyExited() on the
  /// reaper thread. The caller holds mutex(). OsError on failure.
  void registerChild(pid_t pid, Child* notify);
  /// Takes the status of `pid` once it ended: true and `status` filled. With a
  /// timeout in milliseconds, false when it ran out. On the reaper thread
  /// itself (inside a notification) the status must already be there, else
  /// RuntimeError "need no lock but my result's not there?!". OsError on failure.
  bool waitFor(pid_t pid, int& status, std::optional<std::int64_t> timeoutMs = std::nullopt);
  /// Nobody will ask for `pid` any more: its observer entry and its status
  /// (now or when it ends) are dropped. Returns once no notification for it
  /// is running on another thread.
  void abandon(pid_t pid);
  /// Ends the thread and joins it; errors are reported on standard error.
  /// With children registered it returns only after wait() came back.
  void stop() noexcept;

  /// The thread body.
  void run() override;

 private:
  Shepherd();
  void collect(pid_t pid, int status);

  thread::Thread thread_;
  bool stopped_ = false;  // used by the owner only
  Mutex mutex_;
  Condition condition_;  // on mutex_; announces every change of the tables below
  std::set<pid_t> registered_;       // started, not yet collected
  std::map<pid_t, int> results_;     // collected, not yet asked for
  std::map<pid_t, Child*> observers_;  // to notify when collected
  std::set<pid_t> abandoned_;        // nobody will ask: drop the status
  pid_t notifying_ = 0;              // pid whose observer is being called
};

}  // namespace zuv::proc
