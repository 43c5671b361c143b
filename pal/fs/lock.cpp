// lock.cpp - fs::Lock over flock(2).
#include "pal/fs/lock.h"

#include <errno.h>
#include <sys/file.h>

#include <iostream>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/file.h"
#include "pal/text_domains.h"

namespace zuv::fs {

// Keeps only the descriptor number. The File is neither owned nor copied, so it must stay open
// while the lock is used.
Lock::Lock(const File& file) : fd_(file.fd()) {
  if (fd_ == -1) throw UsageError(palText("assigned fs::Lock an invalid file"));
}

// Unlocks only a lock still held. The outer catch reports an unlock failure; the inner one
// swallows a failing stream, so nothing escapes the destructor.
Lock::~Lock() {
  if (!held_) return;
  try {
    unlock();
  } catch (const std::exception& e) {
    try {
      std::cerr << palText("Exception caught while destroying file lock:\n") << e.what() << "\n";
    } catch (...) {
    }
  }
}

// Retries on EINTR. With LOCK_NB, EWOULDBLOCK means contention and returns false; every other
// error throws OsError.
bool Lock::apply(int operation) {
  for (;;) {
    if (::flock(fd_, operation) == 0) return true;
    if (errno == EWOULDBLOCK && (operation & LOCK_NB)) return false;
    if (errno != EINTR) throwErrno();
  }
}

// Without LOCK_NB, apply() either returns true or throws, so held_ only becomes true.
void Lock::lockShared() { held_ = apply(LOCK_SH); }

void Lock::lockExclusive() { held_ = apply(LOCK_EX); }

bool Lock::tryLockShared() {
  if (!apply(LOCK_SH | LOCK_NB)) return false;
  held_ = true;
  return true;
}

bool Lock::tryLockExclusive() {
  if (!apply(LOCK_EX | LOCK_NB)) return false;
  held_ = true;
  return true;
}

void Lock::unlock() {
  // Cleared before the call, so a failing unlock still counts as released and the destructor does
  // not try again.
  held_ = false;
  apply(LOCK_UN);
}

}  // namespace zuv::fs
