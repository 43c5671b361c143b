// lock_test.cpp - fs::Lock between two open file descriptions of one file.
#include "pal/fs/lock.h"

#include <gtest/gtest.h>

#include "pal/error.h"
#include "pal/fs/file.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

// flock locks belong to the open file description, so two opens of the same
// file contend like two processes would.
class LockTest : public ::testing::Test {
 protected:
  testing::ScopedTempDir dir_;
  File first_{dir_ / "lock", Access::ReadWrite, kOpenCreate};
  File second_{dir_ / "lock", Access::ReadWrite};
};

TEST_F(LockTest, ExclusiveAndSharedContend) {
  Lock a(first_), b(second_);
  a.lockExclusive();
  EXPECT_FALSE(b.tryLockShared());
  EXPECT_FALSE(b.tryLockExclusive());
  a.unlock();
  EXPECT_TRUE(b.tryLockShared());
  EXPECT_TRUE(a.tryLockShared());  // shared locks coexist
  EXPECT_FALSE(a.tryLockExclusive());
  b.unlock();
  EXPECT_TRUE(a.tryLockExclusive());
}

TEST_F(LockTest, DestructorReleases) {
  {
    Lock held(first_);
    held.lockShared();
    Lock other(second_);
    EXPECT_FALSE(other.tryLockExclusive());
  }
  Lock other(second_);
  EXPECT_TRUE(other.tryLockExclusive());
}

TEST_F(LockTest, ClosedFileIsRefused) {
  File closed;
  try {
    Lock lock(closed);
    FAIL() << "no exception";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "Usage error: assigned fs::Lock an invalid file");
  }
}

}  // namespace
}  // namespace zuv::fs
