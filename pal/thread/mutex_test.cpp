// mutex_test.cpp - mutex kinds and the scope lock, with real threads.
#include "pal/thread/mutex.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <thread>

#include "pal/error.h"

namespace zuv {
namespace {

// ThreadSanitizer reports the deliberate foreign unlocks below as misuse (which
// they are); the error codes are checked in the other builds.
#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

// Another thread can take the mutex right now (it is free).
bool freeForOtherThread(Mutex& mutex) {
  bool done = false;
  std::thread other([&] {
    mutex.lock();
    mutex.unlock();
    done = true;
  });
  other.join();
  return done;
}

TEST(MutexTest, PlainMutexExcludesOtherThreads) {
  Mutex mutex;
  long counter = 0;  // unguarded without the mutex: ThreadSanitizer would report it
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      MutexLock lock(mutex);
      ++counter;
    }
  };
  std::thread a(work);
  std::thread b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
}

TEST(MutexTest, RecursiveMutexNeedsAsManyUnlocks) {
  Mutex mutex(MutexKind::Recursive);
  mutex.lock();
  mutex.lock();
  mutex.unlock();
  mutex.unlock();
  EXPECT_TRUE(freeForOtherThread(mutex));
}

TEST(MutexTest, ErrorCheckMutexReportsMisuse) {
  Mutex mutex(MutexKind::ErrorCheck);
  if (!kUnderThreadSanitizer) {
    try {
      mutex.unlock();
      FAIL() << "unlocking a free mutex must fail";
    } catch (const OsError& e) {
      EXPECT_EQ(e.errorNumber(), EPERM);
    }
  }
  mutex.lock();
  try {
    mutex.lock();
    FAIL() << "relocking must fail";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), EDEADLK);
  }
  mutex.unlock();
}

TEST(MutexTest, NumericKinds) {
  Mutex recursive(0);
  recursive.lock();
  recursive.lock();
  recursive.unlock();
  recursive.unlock();
  for (int kind : {2, -1, 7}) {
    Mutex checking(kind);
    checking.lock();
    EXPECT_THROW(checking.lock(), OsError) << kind << " relocking is detected";
    checking.unlock();
  }
  Mutex plain(1);
  EXPECT_TRUE(freeForOtherThread(plain));
}

TEST(MutexTest, ScopeLockReleasesEarlyAndAtScopeEnd) {
  Mutex mutex(MutexKind::ErrorCheck);
  {
    MutexLock lock(mutex);
    EXPECT_TRUE(lock.ownsLock());
    lock.unlock();
    EXPECT_FALSE(lock.ownsLock());
    EXPECT_TRUE(freeForOtherThread(mutex));
    lock.lock();
    EXPECT_TRUE(lock.ownsLock());
  }
  EXPECT_TRUE(freeForOtherThread(mutex));
  {
    MutexLock lock(mutex);
    lock.unlock();
  }  // nothing held: the destructor must not unlock a second time
  EXPECT_TRUE(freeForOtherThread(mutex));
}

}  // namespace
}  // namespace zuv
