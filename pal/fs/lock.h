// lock.h - fs::Lock, an advisory flock() lock on an open file.
//
// Constructing it on a closed file throws UsageError; lock failures throw
// OsError. The lock does not own the file: the file must outlive it. The
// destructor releases a lock still held and never throws.
#pragma once

namespace zuv::fs {

class File;

class Lock {
 public:
  /// Locks nothing yet. UsageError "assigned fs::Lock an invalid file" when `file` is closed.
  explicit Lock(const File& file);
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  ~Lock();

  /// Waits for a shared lock.
  void lockShared();
  /// Waits for an exclusive lock.
  void lockExclusive();
  /// Takes a shared lock if nobody holds an exclusive one; false otherwise.
  bool tryLockShared();
  /// Takes an exclusive lock if nobody holds any; false otherwise.
  bool tryLockExclusive();
  /// Releases the lock.
  void unlock();

 private:
  bool apply(int operation);

  int fd_;
  bool held_ = false;
};

}  // namespace zuv::fs
