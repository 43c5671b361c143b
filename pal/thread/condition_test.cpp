// condition_test.cpp - monotonic deadlines and the condition variable.
#include "pal/thread/condition.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <thread>

#include "pal/error.h"
#include "pal/thread/deadline.h"

namespace zuv {
namespace {

// Each case adds whole seconds and the remaining milliseconds separately, then carries once; for
// example, 10 s 500,000,000 ns plus 2500 ms gives 12 s 1,000,000,000 ns, carried to 13 s 0.
TEST(DeadlineTest, CarriesNanosecondsIntoSeconds) {
  struct Case {
    timespec base;
    std::int64_t milliseconds;
    timespec expected;
  };
  const Case cases[] = {
      {{10, 0}, 0, {10, 0}},
      {{10, 0}, 1500, {11, 500'000'000}},
      {{10, 999'000'000}, 1, {11, 0}},  // exactly one second: carried
      {{10, 999'999'999}, 999, {11, 998'999'999}},
      {{10, 500'000'000}, 2500, {13, 0}},
      {{10, 1}, -5, {10, 1}},  // negative timeouts mean "now"
  };
  for (const auto& c : cases) {
    const timespec result = addMilliseconds(c.base, c.milliseconds);
    EXPECT_EQ(result.tv_sec, c.expected.tv_sec) << c.base.tv_sec << "." << c.base.tv_nsec << " + " << c.milliseconds;
    EXPECT_EQ(result.tv_nsec, c.expected.tv_nsec) << c.base.tv_sec << "." << c.base.tv_nsec << " + " << c.milliseconds;
  }
}

// timedWait requires the mutex to be held. A 0 ms deadline is already now, so it returns false at
// once; at 20 ms nobody signals, so it also runs out.
TEST(ConditionTest, TimedWaitRunsOutAtADeadline) {
  Condition condition;
  MutexLock lock(condition.mutex());
  EXPECT_FALSE(condition.timedWait(monotonicDeadline(0)));
  EXPECT_FALSE(condition.timedWait(monotonicDeadline(20)));
}

TEST(ConditionTest, CarriedDeadlineWaitsNormally) {
  Condition condition;
  MutexLock lock(condition.mutex());
  const timespec now = monotonicNow();
  // Without the carry this deadline would have 1,000,000,000 nanoseconds.
  const timespec carried = addMilliseconds({now.tv_sec, 999'000'000}, 1);
  // The carried deadline is the start of the next second, at most one second away, and with nobody
  // signalling it runs out normally.
  EXPECT_FALSE(condition.timedWait(carried));

  // A tv_nsec of one full second is rejected by pthread_cond_timedwait with EINVAL, which the
  // wrapper throws as OsError.
  const timespec invalid{now.tv_sec, 1'000'000'000};
  try {
    condition.timedWait(invalid);
    FAIL() << "an uncarried deadline is rejected by the system";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), EINVAL);
  }
}

// The waiter loops on ready, so it copes both with spurious wakeups and with the test thread
// signalling before the waiter ever waits. The 60 s deadline keeps a lost signal from hanging the
// test.
TEST(ConditionTest, SignalWakesAWaiterOnALentMutex) {
  Mutex mutex;
  Condition condition(mutex);
  EXPECT_EQ(&condition.mutex(), &mutex);
  bool ready = false;
  bool seen = false;

  std::thread waiter([&] {
    MutexLock lock(mutex);
    const timespec deadline = monotonicDeadline(60'000);
    while (!ready) {
      if (!condition.timedWait(deadline)) break;
    }
    seen = ready;
  });
  {
    MutexLock lock(mutex);
    ready = true;
    condition.signal();
  }
  waiter.join();
  EXPECT_TRUE(seen);
}

// Both waiters and the test thread wait on one condition, so every wakeup in both directions is a
// broadcast.
TEST(ConditionTest, BroadcastWakesAllWaiters) {
  Condition condition;
  int waiting = 0;
  bool go = false;
  int woken = 0;
  auto waiter = [&] {
    MutexLock lock(condition.mutex());
    ++waiting;
    // Broadcast, not signal: the other waiter may already be waiting, and a single wakeup could
    // reach it instead of the test thread.
    condition.broadcast();  // tell the test we are here
    while (!go) condition.wait();
    ++woken;
  };
  std::thread a(waiter);
  std::thread b(waiter);
  {
    MutexLock lock(condition.mutex());
    while (waiting < 2) condition.wait();
    // go is set under the mutex before the broadcast, so a waiter that has not yet reached wait()
    // sees it in its loop check and does not wait.
    go = true;
    condition.broadcast();
  }
  a.join();
  b.join();
  EXPECT_EQ(woken, 2);
}

}  // namespace
}  // namespace zuv
