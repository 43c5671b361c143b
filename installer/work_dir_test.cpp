// work_dir_test.cpp - a work directory of the run's own, and one the user named.
#include "installer/work_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pal/fs/held_dir.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

fs::File openDir(const std::string& path) { return fs::openHeldDirectory(path, {geteuid(), std::nullopt}, false).dir; }

TEST(WorkDir, OwnDirectoryIsNewPrivateLockedAndRemovable) {
  testing::ScopedTempDir parent;
  WorkDir dir;
  dir.makeBelow(parent.path(), openDir(parent.path()));
  ASSERT_TRUE(dir.isHeld());
  EXPECT_EQ(dir.path().rfind(parent.path() + "/zuv_install.", 0), 0u) << dir.path();
  EXPECT_TRUE(dir.isOwnMade());
  EXPECT_FALSE(dir.isNamedMade());
  struct stat status {};
  ASSERT_EQ(stat(dir.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  EXPECT_TRUE(dir.isEmpty());

  // A second installer cannot take it while this one holds it.
  WorkDir other;
  other.adopt(dir.path(), openDir(dir.path()), false);
  EXPECT_FALSE(other.lock());

  parent.writeFile(dir.path().substr(parent.path().size() + 1) + "/pkg/file", "x");
  EXPECT_FALSE(dir.isEmpty());
  EXPECT_TRUE(dir.remove());
  EXPECT_NE(access(dir.path().c_str(), F_OK), 0);
}

TEST(WorkDir, NamedDirectoryIsTheUsers) {
  testing::ScopedTempDir parent;
  WorkDir dir;
  dir.name(parent.path());
  EXPECT_FALSE(dir.isHeld());
  dir.adopt(parent.path(), openDir(parent.path()), true);
  EXPECT_TRUE(dir.isHeld());
  EXPECT_FALSE(dir.isOwnMade());
  EXPECT_TRUE(dir.isNamedMade());
  EXPECT_TRUE(dir.lock());
  // Naming it again forgets who made it.
  dir.name("/elsewhere");
  EXPECT_FALSE(dir.isNamedMade());
}

}  // namespace
}  // namespace zuv
