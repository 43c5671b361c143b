// condition.cpp - POSIX condition variable on the monotonic clock.
#include "pal/thread/condition.h"

#include <errno.h>
#include <stdio.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
// pthread functions return the error number instead of setting errno, so any nonzero result is
// passed straight into the OsError.
void check(int result) {
  if (result != 0) throwOsError(OsOp::Generic, result);
}
}  // namespace

// ownMutex_ is declared before mutex_, so it already exists when mutex_ takes its address;
// swapping the two declarations would leave mutex_ pointing at nothing.
Condition::Condition() : ownMutex_(std::make_unique<Mutex>()), mutex_(ownMutex_.get()) { init(); }

Condition::Condition(Mutex& lentMutex) : mutex_(&lentMutex) { init(); }

// The attribute object is destroyed on both paths before check() may throw; a failing setclock
// skips pthread_cond_init, and its error is the one reported.
void Condition::init() {
  pthread_condattr_t attributes;
  check(pthread_condattr_init(&attributes));
  // Timed waits must not stretch or shrink when the wall clock is set.
  int result = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  if (result == 0) result = pthread_cond_init(&condition_, &attributes);
  pthread_condattr_destroy(&attributes);
  check(result);
}

// Destruction is reported, never thrown, so that a destructor running during unwinding cannot end
// the process.
Condition::~Condition() {
  const int result = pthread_cond_destroy(&condition_);
  if (result != 0) {
    fprintf(stderr, "%s%s\n", palText("WARNING: Destroying condition failed:\n"),
            OsError(result).what());
  }
}

void Condition::wait() { check(pthread_cond_wait(&condition_, mutex_->native())); }

// The deadline counts as CLOCK_MONOTONIC only because init() set that clock. ETIMEDOUT is the only
// failure turned into false; anything else, such as EINVAL for a tv_nsec of 1,000,000,000, throws.
bool Condition::timedWait(const timespec& deadline) {
  const int result = pthread_cond_timedwait(&condition_, mutex_->native(), &deadline);
  if (result == ETIMEDOUT) return false;
  check(result);
  return true;
}

void Condition::signal() { check(pthread_cond_signal(&condition_)); }

void Condition::broadcast() { check(pthread_cond_broadcast(&condition_)); }

}  // namespace zuv
