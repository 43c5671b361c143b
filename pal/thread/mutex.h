// mutex.h - the platform layer's mutex and its scope lock.
//
// Construction, lock and unlock throw OsError with the error number that the
// threads library returned. Destructors never throw: a failure is written to
// standard error and swallowed.
#pragma once

#include <pthread.h>

namespace zuv {

/// The behaviour of a Mutex locked twice by one thread or unlocked by another.
enum class MutexKind : int {
  Recursive = 0,   ///< may be locked again by its owner; needs as many unlocks
  Plain = 1,       ///< default attributes: relocking deadlocks, no checks
  ErrorCheck = 2,  ///< relocking and foreign unlocks fail with OsError
};

/// One POSIX mutex of the given kind.
class Mutex {
 public:
  /// Creates the mutex; OsError when the system refuses.
  explicit Mutex(MutexKind kind = MutexKind::Plain);
  /// Creates the mutex from a numeric kind: 1 plain, 0 recursive, any other error-checking.
  explicit Mutex(int kind);
  /// Destroys the mutex; a failure is reported on standard error.
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  /// Blocks until the mutex is ours; OsError on failure (e.g. relocking an ErrorCheck mutex).
  void lock();
  /// Releases the mutex; OsError on failure (e.g. not the owner of an ErrorCheck mutex).
  void unlock();
  /// The POSIX mutex, for Condition.
  pthread_mutex_t* native() { return &mutex_; }

 private:
  pthread_mutex_t mutex_;
};

/// Holds a Mutex for its scope; it can be released and taken again inside it.
class MutexLock {
 public:
  /// Locks `mutex`; OsError when that fails (then nothing is held).
  explicit MutexLock(Mutex& mutex);
  /// Unlocks when held; a failure is reported on standard error.
  ~MutexLock();
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  /// Takes the mutex again after unlock(); OsError on failure.
  void lock();
  /// Releases the mutex before the end of the scope; OsError on failure.
  void unlock();
  /// True while this scope holds the mutex.
  bool ownsLock() const { return owns_; }

 private:
  Mutex& mutex_;
  bool owns_ = false;
};

}  // namespace zuv
