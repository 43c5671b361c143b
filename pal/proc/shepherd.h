// shepherd.h - the child reaper: the one place in the process that collects ended children.
//
// A thread named "shepherd" calls wait() for any child, files each status under
// the child's pid, wakes whoever waits for that pid and notifies the child's
// observer. proc::Child registers every child it forks here and asks here for
// the status; no other code waits for children, and any child not started
// through proc::Child is collected here and its status dropped with a message.
//
// Each registration gets a ticket of its own, and statuses are filed under the
// ticket: once a child is collected the kernel may give its pid to the next
// child, and a status nobody has asked for yet must not pass to that one.
//
// Errors of the mutex and condition calls throw OsError; creating the reaper
// while the platform is deferred throws RuntimeError. A timed wait that runs
// out is a false result. Errors inside the thread body are reported on standard
// error and never end it.
//
// Lock order: the creation lock is released before the reaper's mutex is
// taken; the reaper's mutex is never held while waiting for a child to end or
// while calling an observer. An ended child is reaped under the mutex, so its
// pid cannot pass to a new child before its status is filed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "pal/thread/condition.h"
#include "pal/thread/mutex.h"
#include "pal/thread/thread.h"

namespace zuv::proc {

class Child;

class Shepherd : public thread::Runnable {
 public:
  /// Names one registration; never 0 and never reused within the process.
  using Ticket = std::uint64_t;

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
  /// Records a forked child and returns its ticket; `notify` (may be null)
  /// gets notifyExited() on the reaper thread. The caller holds mutex().
  /// OsError on failure.
  Ticket registerChild(pid_t pid, Child* notify);
  /// Takes the status filed under `ticket` once the child ended: true and
  /// `status` filled. With a timeout in milliseconds, false when it ran out.
  /// On the reaper thread itself (inside a notification) the status must
  /// already be there, else RuntimeError "need no lock but my result's not
  /// there?!". OsError ECHILD when the child was taken by something else than
  /// this reaper, so that no status will ever come; OsError on failure.
  bool waitFor(Ticket ticket, int& status, std::optional<std::int64_t> timeoutMs = std::nullopt);
  /// Nobody will ask for `ticket` any more: its observer entry and its status
  /// (now or when the child ends) are dropped.
  void abandon(Ticket ticket);
  /// `child` is going away: it is notified no more, and this returns only
  /// once no notification of it is running on another thread.
  void detach(const Child* child);
  /// Ends the thread and joins it; errors are reported on standard error.
  /// With children registered it returns only after wait() came back.
  void stop() noexcept;

  /// The thread body.
  void run() override;

 private:
  Shepherd();
  /// Reaps the ended child `pid` and files its status.
  void collect(pid_t pid);
  /// Files the registered children that something else reaped.
  void collectLost();
  /// Called with mutex_ held; returns the observer to notify (then counted in
  /// notifying_ until notify() is done), or null.
  Child* file(pid_t pid, std::optional<int> status);
  void notify(Child* observer);

  thread::Thread thread_;
  bool stopped_ = false;  // used by the owner only
  Mutex mutex_;
  Condition condition_;  // on mutex_; announces every change of the tables below
  Ticket lastTicket_ = 0;
  std::map<pid_t, Ticket> registered_;  // started, not yet collected
  std::map<Ticket, int> results_;       // collected, not yet asked for
  std::set<Ticket> lost_;               // reaped elsewhere: no status will come
  std::map<Ticket, Child*> observers_;  // to notify when collected
  std::set<Ticket> abandoned_;          // nobody will ask: drop the status
  std::multiset<const Child*> notifying_;  // taken from observers_, notification not done
};

}  // namespace zuv::proc
