// dir_removal_test.cpp - what goes, what stays, and how a failure is told.
#include "installer/dir_removal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/proc/test_platform.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

// The link inside run points at outside; removing run must delete the link itself and leave
// outside/keep intact.
TEST(DirRemoval, RemovesTheTreeButNothingALinkPointsTo) {
  testing::ScopedTempDir dir;
  dir.writeFile("outside/keep", "kept");
  dir.writeFile("run/pkg/install/coreinstall", "#!/bin/sh\n", 0755);
  dir.makeDir("run/empty");
  ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "run/pkg/link").c_str()), 0);
  EXPECT_TRUE(removeDirQuietly(dir / "run"));
  EXPECT_NE(access((dir / "run").c_str(), F_OK), 0);
  EXPECT_EQ(testing::readFile(dir / "outside/keep"), "kept");
  // An empty directory goes too, and one already gone is no failure.
  dir.makeDir("empty");
  EXPECT_TRUE(removeDirQuietly(dir / "empty"));
  // A second call on the directory already removed must still report success.
  EXPECT_TRUE(removeDirQuietly(dir / "empty"));
}

TEST(DirRemoval, ADirectoryThatStaysIsReported) {
  // Root can delete from a 0500 directory, so no failure could be provoked.
  if (geteuid() == 0) GTEST_SKIP() << "root removes from a read-only directory";
  testing::ScopedTempDir dir;
  dir.writeFile("locked/run/file", "x");
  // file cannot be unlinked from run, so both the in-process removal and rm fail, and the message
  // reaches stderr.
  ASSERT_EQ(chmod((dir / "locked/run").c_str(), 0500), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(removeDirQuietly(dir / "locked/run"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Couldn't delete tmp dir " + dir / "locked/run"), std::string::npos) << err;
  // Write access comes back so the temporary directory can be removed afterwards.
  chmod((dir / "locked/run").c_str(), 0700);
}

}  // namespace
}  // namespace zuv
