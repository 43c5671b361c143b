// mutex.cpp - POSIX mutex wrapper.
#include "pal/thread/mutex.h"

#include <stdio.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {

void check(int result) {
  if (result != 0) throwOsError(OsOp::Generic, result);
}

// A MutexKind value outside the three named ones, such as static_cast<MutexKind>(7), falls to the
// default case and gets an error-checking mutex.
int posixType(MutexKind kind) {
  switch (kind) {
    case MutexKind::Plain:
      return PTHREAD_MUTEX_DEFAULT;
    case MutexKind::Recursive:
      return PTHREAD_MUTEX_RECURSIVE;
    default:
      return PTHREAD_MUTEX_ERRORCHECK;
  }
}

}  // namespace

// The attribute object is destroyed whether settype or init failed, and only then does check()
// throw with the first error.
Mutex::Mutex(MutexKind kind) {
  pthread_mutexattr_t attributes;
  check(pthread_mutexattr_init(&attributes));
  int result = pthread_mutexattr_settype(&attributes, posixType(kind));
  if (result == 0) result = pthread_mutex_init(&mutex_, &attributes);
  pthread_mutexattr_destroy(&attributes);
  check(result);
}

// A failure is printed rather than thrown, because destructors must not throw during unwinding.
Mutex::~Mutex() {
  const int result = pthread_mutex_destroy(&mutex_);
  if (result != 0) {
    fprintf(stderr, "%s%s\n", palText("WARNING: Destroying mutex failed:\n"),
            OsError(result).what());
  }
}

// The numbers follow the enum values for 0 and 1, and every other value maps to ErrorCheck; for
// example 2, -1 and 7 all give an error-checking mutex.
Mutex::Mutex(int kind)
    : Mutex(kind == 1 ? MutexKind::Plain : kind == 0 ? MutexKind::Recursive : MutexKind::ErrorCheck) {}

void Mutex::lock() { check(pthread_mutex_lock(&mutex_)); }

void Mutex::unlock() { check(pthread_mutex_unlock(&mutex_)); }

// owns_ is still false when lock() throws, and the destructor of a half-built object never runs,
// so a failed lock releases nothing.
MutexLock::MutexLock(Mutex& mutex) : mutex_(mutex) { lock(); }

// Only a lock this scope still holds is released, so calling unlock() early and then ending the
// scope unlocks just once.
MutexLock::~MutexLock() {
  if (!owns_) return;
  try {
    unlock();
  } catch (const Exception& e) {
    fprintf(stderr, "%s%s\n",
            palText("Exception caught while destroying scope guard:\n"), e.what());
  }
}

// owns_ is set only after mutex_.lock() returns, so a throwing lock leaves it false.
void MutexLock::lock() {
  mutex_.lock();
  owns_ = true;
}

void MutexLock::unlock() {
  // Whatever the result, the lock is no longer ours to release again.
  owns_ = false;
  mutex_.unlock();
}

}  // namespace zuv
