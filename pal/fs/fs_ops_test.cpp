// fs_ops_test.cpp - the path operations on real files in a scoped temporary directory.
#include "pal/fs/fs_ops.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/fs/file.h"
#include "pal/fs/test_support.h"

namespace zuv::fs {
namespace {

using test::expectFsError;

class FsOpsTest : public test::FsFixture {
 protected:
  // Uses statPath without following links, so a link reports its own mode rather than its
  // target's.
  struct stat lstatOf(const std::string& path) {
    struct stat record;
    statPath(path, record, false);
    return record;
  }
};

TEST_F(FsOpsTest, CurrentAndChangeDir) {
  testing::ScopedCwd keep;
  changeDir(dir_.path());
  // Compared with the canonical form because currentDir gives the resolved directory, and the
  // fixture's path may pass through a link.
  EXPECT_EQ(currentDir(), canonicalPath(dir_.path()));
  expectFsError<FsError>([&] { changeDir(dir_ / "missing"); }, dir_ / "missing", ENOENT);
}

TEST_F(FsOpsTest, ExistenceAndStatus) {
  dir_.writeFile("file", "x");
  makeLink(dir_ / "dangling", "nowhere");
  makeLink(dir_ / "loop", "loop");
  EXPECT_TRUE(fileExists(dir_ / "file"));
  EXPECT_FALSE(fileExists(dir_ / "missing"));
  expectFsError<FsError>([&] { exists(dir_ / "file/below"); }, dir_ / "file/below", ENOTDIR);
  // A dangling link counts as missing when followed, but as present when the link itself is asked
  // about.
  EXPECT_FALSE(exists(dir_ / "dangling", true));
  EXPECT_TRUE(exists(dir_ / "dangling", false));
  // A link to itself makes every path through it fail with ELOOP; that is a failure, not an answer
  // of false.
  expectFsError<FsError>([&] { exists(dir_ / "loop/x"); }, dir_ / "loop/x", ELOOP);

  struct stat record;
  statPath(dir_ / "dangling", record, false);
  EXPECT_TRUE(S_ISLNK(record.st_mode));
  // stat through a dangling link fails with ENOENT, which maps to the NoSuchFileError subclass.
  expectFsError<NoSuchFileError>([&] { statPath(dir_ / "dangling", record, true); }, dir_ / "dangling", ENOENT);
}

TEST_F(FsOpsTest, RenameRefusesToReplaceUnlessAsked) {
  dir_.writeFile("a", "A");
  dir_.writeFile("b", "B");
  try {
    renamePath(dir_ / "a", dir_ / "b");
    FAIL() << "no exception";
  } catch (const OsError& e) {
    // typeid checks the exact type: the refusal is a plain OsError, not FileExistsError or another
    // subclass.
    EXPECT_EQ(typeid(e), typeid(OsError));
    EXPECT_EQ(e.errorNumber(), EEXIST);
  }
  EXPECT_EQ(testing::readFile(dir_ / "a"), "A");
  EXPECT_EQ(testing::readFile(dir_ / "b"), "B");

  // With kRenameOverwrite the existing "b" is replaced, so it now holds A.
  renamePath(dir_ / "a", dir_ / "b", kRenameOverwrite);
  EXPECT_FALSE(exists(dir_ / "a"));
  EXPECT_EQ(testing::readFile(dir_ / "b"), "A");
  // Without the flag, renaming onto a name that does not exist succeeds.
  renamePath(dir_ / "b", dir_ / "c");
  EXPECT_EQ(testing::readFile(dir_ / "c"), "A");

  // A rename error names both paths as "from -> to".
  expectFsError<FsError>([&] { renamePath(dir_ / "missing", dir_ / "d"); },
                         dir_ / "missing" + " -> " + dir_ / "d", ENOENT);
}

TEST_F(FsOpsTest, RenameAcrossFileSystems) {
  struct stat shm, here;
  // The comma expression stats the test directory and then compares devices; the test is skipped
  // when /dev/shm is missing or on the same file system.
  if (::stat("/dev/shm", &shm) != 0 || (::stat(dir_.path().c_str(), &here), shm.st_dev == here.st_dev))
    GTEST_SKIP() << "no second file system at hand";
  std::string templ = "/dev/shm/zuv_fs_test.";
  File other;
  other.makeTemp(templ);
  dir_.writeFile("a", "A");
  // kRenameOverwrite keeps the EEXIST refusal out of the way, so the device mismatch is what
  // fails, with EXDEV.
  expectFsError<NotSameDeviceError>([&] { renamePath(dir_ / "a", templ, kRenameOverwrite); },
                                    dir_ / "a" + " -> " + templ, EXDEV);
  unlinkPath(templ);
}

TEST_F(FsOpsTest, UnlinkAndRemove) {
  expectFsError<FsError>([&] { unlinkPath(dir_ / "missing"); }, dir_ / "missing", ENOENT);
  makeDir(dir_ / "dir");
  // unlink of a directory gives EISDIR here, reported as a plain FsError.
  expectFsError<FsError>([&] { unlinkPath(dir_ / "dir"); }, dir_ / "dir", EISDIR);
  // procfs refuses even root.
  expectFsError<FileAccessError>([&] { unlinkPath("/proc/version"); }, "/proc/version", EPERM);

  dir_.writeFile("dir/file", "x");
  // rmdir refuses a directory that still has an entry, with ENOTEMPTY.
  expectFsError<FsError>([&] { removeDir(dir_ / "dir"); }, dir_ / "dir", ENOTEMPTY);
  makeLink(dir_ / "link", "dir");
  removePath(dir_ / "link");  // the link, not the directory
  EXPECT_TRUE(exists(dir_ / "dir/file"));
  removePath(dir_ / "dir/file");
  // The directory is empty by now, so removePath's rmdir succeeds.
  removePath(dir_ / "dir");
  EXPECT_FALSE(exists(dir_ / "dir"));
}

TEST_F(FsOpsTest, RemoveTreeNeverFollowsLinks) {
  makeDir(dir_ / "outside");
  dir_.writeFile("outside/keep", "x");
  makeDirs(dir_ / "tree/a/b");
  dir_.writeFile("tree/a/b/file", "x");
  dir_.writeFile("tree/.hidden", "x");
  makeFifo(dir_ / "tree/a/fifo", 0600);
  // An absolute link out of the tree; removeTree must delete the link and leave outside/keep
  // alone.
  makeLink(dir_ / "tree/a/toOutside", dir_ / "outside");
  makeLink(dir_ / "tree/dangling", "nowhere");

  // The trailing slash still names the tree itself.
  removeTree(dir_ / "tree/");
  // Checked without following links, so a leftover link inside the tree would also make this fail.
  EXPECT_FALSE(exists(dir_ / "tree", false));
  EXPECT_TRUE(exists(dir_ / "outside/keep"));

  // A link given as the tree is removed itself; its target stays whole.
  makeLink(dir_ / "treeLink", "outside");
  removeTree(dir_ / "treeLink");
  EXPECT_FALSE(exists(dir_ / "treeLink", false));
  EXPECT_TRUE(exists(dir_ / "outside/keep"));

  expectFsError<NoSuchFileError>([&] { removeTree(dir_ / "missing"); }, dir_ / "missing", ENOENT);
}

TEST_F(FsOpsTest, Links) {
  dir_.writeFile("file", "x");
  makeLink(dir_ / "link", "file");
  EXPECT_EQ(readLink(dir_ / "link"), "file");
  expectFsError<NotASymlinkError>([&] { readLink(dir_ / "file"); }, dir_ / "file", EINVAL);
  expectFsError<NoSuchFileError>([&] { readLink(dir_ / "missing"); }, dir_ / "missing", ENOENT);
  // For readLink, ENOTDIR is reported like a missing path, as NoSuchFileError.
  expectFsError<NoSuchFileError>([&] { readLink(dir_ / "file/x"); }, dir_ / "file/x", ENOTDIR);
  expectFsError<FileExistsError>([&] { makeLink(dir_ / "file", "other"); }, dir_ / "file", EEXIST);

  // 4000 bytes stays below the 4095-byte cut, so the target comes back whole.
  std::string longTarget(4000, 'x');
  makeLink(dir_ / "long", longTarget);
  EXPECT_EQ(readLink(dir_ / "long"), longTarget);
}

TEST_F(FsOpsTest, MakeDir) {
  makeDir(dir_ / "plain");
  // The expected 0755 assumes a umask of 022.
  EXPECT_EQ(lstatOf(dir_ / "plain").st_mode & 07777, 0755u);  // 0777 less the umask
  makeDir(dir_ / "private", FileAttributes(0700));
  EXPECT_EQ(lstatOf(dir_ / "private").st_mode & 07777, 0700u);
  expectFsError<FileExistsError>([&] { makeDir(dir_ / "plain"); }, dir_ / "plain", EEXIST);
  expectFsError<NoSuchFileError>([&] { makeDir(dir_ / "no/such"); }, dir_ / "no/such", ENOENT);

  // Skipped only here, so a non-root run still checks everything above.
  if (geteuid() != 0) GTEST_SKIP() << "setting an owner needs root";
  makeDir(dir_ / "owned", FileAttributes(0750, 1234, 5678));
  EXPECT_EQ(lstatOf(dir_ / "owned").st_uid, 1234u);
  EXPECT_EQ(lstatOf(dir_ / "owned").st_gid, 5678u);
}

TEST_F(FsOpsTest, MakeDirsCreatesEveryMissingLevel) {
  // The trailing "//" is ignored; each of the three new levels gets 0750, which a umask of 022
  // leaves unchanged.
  makeDirs(dir_ / "a/b/c//", FileAttributes(0750));
  for (const char* level : {"a", "a/b", "a/b/c"}) EXPECT_EQ(lstatOf(dir_ / level).st_mode & 07777, 0750u) << level;
  makeDirs(dir_ / "a/b/d");  // some levels exist already
  EXPECT_TRUE(exists(dir_ / "a/b/d"));
  // The last level already exists, and that is an error even though every parent exists too.
  expectFsError<FileExistsError>([&] { makeDirs(dir_ / "a/b"); }, dir_ / "a/b", EEXIST);

  dir_.writeFile("file", "x");
  expectFsError<FsError>([&] { makeDirs(dir_ / "file/x/y"); }, dir_ / "file/x/y", ENOTDIR);

  testing::ScopedCwd keep;
  changeDir(dir_.path());
  makeDirs("rel/x/y");
  EXPECT_TRUE(exists(dir_ / "rel/x/y"));

  // A relative path whose first level cannot be made leaves no '/' to cut at.
  changeDir(dir_ / "rel");
  removeTree(dir_ / "rel");
  // The error names the relative path as given, "p/q", with ENOENT from the removed working
  // directory.
  expectFsError<FsError>([&] { makeDirs("p/q"); }, "p/q", ENOENT);
}

TEST_F(FsOpsTest, ModeOwnerAndFifo) {
  dir_.writeFile("file", "x");
  changeMode(dir_ / "file", FileAttributes(0600));
  EXPECT_EQ(lstatOf(dir_ / "file").st_mode & 07777, 0600u);
  File file(dir_ / "file", Access::Read);
  // fchmod works through a descriptor that was opened for reading only.
  changeMode(file.fd(), FileAttributes(0640));
  EXPECT_EQ(lstatOf(dir_ / "file").st_mode & 07777, 0640u);
  expectFsError<FsError>([&] { changeMode(dir_ / "missing", FileAttributes(0600)); }, dir_ / "missing", ENOENT);
  // With no path to name, the error text is "descriptor -1".
  expectFsError<FsError>([&] { changeMode(-1, FileAttributes(0600)); }, "descriptor -1", EBADF);

  makeFifo(dir_ / "fifo", 0600);
  EXPECT_TRUE(S_ISFIFO(lstatOf(dir_ / "fifo").st_mode));
  expectFsError<FsError>([&] { makeFifo(dir_ / "fifo", 0600); }, dir_ / "fifo", EEXIST);

  if (geteuid() != 0) GTEST_SKIP() << "setting an owner needs root";
  // The mode 0 in these attributes plays no part in changeOwner.
  changeOwner(dir_ / "file", FileAttributes(0, 1234, 5678));
  EXPECT_EQ(lstatOf(dir_ / "file").st_uid, 1234u);
  // -1 stands for the effective id, it does not keep the old one.
  changeOwner(file.fd(), FileAttributes(0, -1, 4321));
  // The owner becomes the effective uid of the test, which is root here.
  EXPECT_EQ(lstatOf(dir_ / "file").st_uid, geteuid());
  EXPECT_EQ(lstatOf(dir_ / "file").st_gid, 4321u);
}

TEST_F(FsOpsTest, CanonicalPath) {
  makeDirs(dir_ / "a/b");
  makeLink(dir_ / "l", "a/b");
  std::string real = canonicalPath(dir_.path());
  // "l" resolves to a/b, ".." from there is a, then "b" and "." give a/b again.
  EXPECT_EQ(canonicalPath(dir_ / "l/../b/."), real + "/a/b");
  expectFsError<FsError>([&] { canonicalPath(dir_ / "missing/x"); }, dir_ / "missing/x", ENOENT);
}

TEST_F(FsOpsTest, ExpandPathResolvesOnlyTheWorkingDirectory) {
  testing::ScopedCwd keep;
  makeDirs(dir_ / "x/y");
  changeDir(dir_ / "x/y");
  std::string cwd = currentDir();
  // The parent is cwd without its last component, which is what a leading ".." must become.
  std::string parent = cwd.substr(0, cwd.rfind('/'));
  struct Case {
    std::string input, expected;
  };
  for (const Case& c : std::vector<Case>{{"", cwd},
                                         {".", cwd},
                                         {"./", cwd},
                                         {"..", parent},
                                         {"../y/../../x", parent + "/y/../../x"},
                                         {"f", cwd + "/f"},
                                         {"./f//g/.", cwd + "/f/g/."},
                                         {"/", "/"},
                                         {"/a//b/./c/..", "/a/b/./c/.."},
                                         {"/../..", "/../.."}}) {
    EXPECT_EQ(expandPath(c.input), c.expected) << c.input;
  }
  changeDir("/");
  // At "/" the parent of the working directory is "/" itself.
  EXPECT_EQ(expandPath(".."), "/");
  EXPECT_EQ(expandPath("etc"), "/etc");
}

TEST_F(FsOpsTest, ExpandedPathLeadsWhereTheOriginalLeads) {
  // link -> x/y: link/.. is x, not the directory that holds the link.
  makeDirs(dir_ / "x/y/z");
  makeLink(dir_ / "link", "x/y");
  // "link/.." is kept as text, so the kernel resolves the link first and ".." leads to x, not to
  // the directory that holds the link.
  const std::string expanded = expandPath(dir_ / "link/../y");
  EXPECT_EQ(canonicalPath(expanded), canonicalPath(dir_ / "x/y"));
}

TEST_F(FsOpsTest, ExpandPathWithoutWorkingDirectory) {
  testing::ScopedCwd keep;
  makeDir(dir_ / "gone");
  changeDir(dir_ / "gone");
  // The process stays in a directory that no longer exists, so the working directory cannot be
  // read.
  removeDir(dir_ / "gone");
  try {
    expandPath("x");
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(), "can't expand path, because CWD doesn't exist");
    ASSERT_NE(e.cause(), nullptr);
    // The cause is the OsError from reading the working directory.
    EXPECT_NE(dynamic_cast<const OsError*>(e.cause()), nullptr);
  }
  EXPECT_EQ(expandPath("/a//b"), "/a/b");  // absolute paths need no working directory
}

}  // namespace
}  // namespace zuv::fs
