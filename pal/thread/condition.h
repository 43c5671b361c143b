// condition.h - a condition variable that measures time on the monotonic clock.
//
// All operations throw OsError with the threads library's error number; a timed
// wait that runs out is a false result, not an error. The destructor never throws.
#pragma once

#include <pthread.h>
#include <time.h>

#include <memory>

#include "pal/thread/mutex.h"

namespace zuv {

/// A POSIX condition on CLOCK_MONOTONIC together with the mutex it is used with.
class Condition {
 public:
  /// Creates the condition with a plain mutex of its own.
  Condition();
  /// Creates the condition for a mutex owned by the caller, which must outlive it.
  /// A Recursive mutex must be held exactly once while waiting.
  explicit Condition(Mutex& lentMutex);
  /// Destroys the condition (and its own mutex); failures go to standard error.
  ~Condition();
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  /// The mutex that callers hold around wait, timedWait and their state checks.
  Mutex& mutex() { return *mutex_; }
  /// Waits until signalled (or spuriously woken); the mutex must be held.
  void wait();
  /// Waits until signalled or until the absolute monotonic `deadline` (see
  /// deadline.h); false when the deadline passed. The mutex must be held.
  bool timedWait(const timespec& deadline);
  /// Wakes one waiter.
  void signal();
  /// Wakes all waiters.
  void broadcast();

 private:
  void init();

  std::unique_ptr<Mutex> ownMutex_;  // set when the mutex is ours
  Mutex* mutex_;
  pthread_cond_t condition_;
};

}  // namespace zuv
