// file_system_test.cpp - statvfs facts of real mounts, and the nearest existing ancestor.
#include "pal/fs/file_system.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/fs/test_support.h"

namespace zuv::fs {
namespace {

using test::expectFsError;

// FsFixture supplies dir_, a scoped temporary directory.
class FileSystemTest : public test::FsFixture {};

// A tmpfs of 1 MiB, once mounted noexec and once not, in a private mount namespace.
TEST_F(FileSystemTest, TellsNoexecAndAvailableSpaceOfAMount) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for mount namespaces";
  const std::string mountPoint = dir_.path("mnt");
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
  // EXPECT_EXIT runs the block in a child process, so the mount namespace and the mounts never
  // reach the test process. Exit code 2 means the mount setup failed, 3 means the noexec facts
  // were wrong and 4 means the remounted facts were wrong.
  EXPECT_EXIT(
      {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOEXEC, "size=1m") != 0) {
          perror("mount");
          _exit(2);
        }
        FileSystemFacts noexec = fileSystemOf(mountPoint);
        if (!noexec.noExec || noexec.available != 1048576) _exit(3);
        if (mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT, "size=2m") != 0) _exit(2);
        FileSystemFacts exec = fileSystemOf(mountPoint);
        _exit(!exec.noExec && exec.available == 2097152 ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FileSystemTest, MissingPathThrowsNoSuchFile) {
  const std::string missing = dir_.path("missing");
  expectFsError<NoSuchFileError>([&] { fileSystemOf(missing); }, missing, ENOENT);
}

TEST_F(FileSystemTest, NearestExistingAncestor) {
  const std::string base = dir_.path();
  dir_.writeFile("file", "x");
  struct Case {
    std::string path, expected;
  };
  // Each case is a path and its expected answer. A trailing slash is dropped, and a missing chain
  // climbs up to base. A path below a regular file stops at that file. A missing relative path
  // ends at ".".
  for (const Case& c : {Case{base, base}, Case{base + "/", base}, Case{base + "/a/b/c", base},
                        Case{base + "/file/sub", base + "/file"}, Case{"/", "/"},
                        Case{"zuv-no-such-dir/x", "."}})
    EXPECT_EQ(nearestExisting(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace zuv::fs
