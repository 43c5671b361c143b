// held_dir_test.cpp - checked directory walks against trees of other owners,
// links, FIFOs and swapped directories.
#include "pal/fs/held_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "pal/error.h"
#include "pal/testing/directory_status.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

constexpr uid_t kOther = 4242;  // an account nobody on a test machine uses

using testing::directoryStatus;

TEST(OthersCanChange, JudgesOwnerAndWriteBits) {
  // Trusts uid 1000 and group 1000 as that account's private group.
  const DirectoryTrust user{1000, 1000};
  struct Case {
    const char* what;
    struct stat status;
    bool changeable;
  } cases[] = {
      {"root's 0755", directoryStatus(0755, 0), false},
      {"the user's 0700", directoryStatus(0700, 1000, 1000), false},
      {"another account's 0755", directoryStatus(0755, kOther), true},
      {"root's, world-writable", directoryStatus(0777, 0), true},
      {"root's, sticky and world-writable (/tmp)", directoryStatus(01777, 0), false},
      {"another account's, sticky", directoryStatus(01777, kOther), true},
      {"group-writable, a shared group", directoryStatus(0775, 1000, 100), true},
      {"group-writable, the user's private group", directoryStatus(0775, 1000, 1000), false},
  };
  for (const Case& c : cases) EXPECT_EQ(othersCanChange(c.status, user), c.changeable) << c.what;
  // A directory owned by 1000 is changeable when only root is trusted.
  EXPECT_TRUE(othersCanChange(directoryStatus(0700, 1000), DirectoryTrust{0, {}})) << "root-only trust";
}

class HeldDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Root is needed because make() chowns directories to other accounts.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make directories of other owners";
    // The walk checks every ancestor: the test tree must lie below root's own.
    ::chmod(dir_.path().c_str(), 0700);
  }
  // create_directories makes any missing levels above the target, but only the last level gets the
  // given mode and owner, with group 0.
  std::string make(const std::string& relative, mode_t mode = 0755, uid_t owner = 0) {
    const std::string path = dir_ / relative;
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), mode);
    if (::chown(path.c_str(), owner, 0) != 0) ADD_FAILURE() << "chown " << path;
    return path;
  }
  testing::ScopedTempDir dir_;
  const DirectoryTrust root_{0, {}};
};

TEST_F(HeldDirTest, HoldsTheDirectoryThatThePathNamed) {
  const std::string path = make("a/b");
  HeldDirectory held = openHeldDirectory(path, root_, false);
  ASSERT_TRUE(held.changeable.empty());
  // Renaming the path away afterwards does not move what is held.
  std::filesystem::rename(path, dir_ / "a/moved");
  make("a/b");
  std::ofstream(dir_ / "a/moved/marker").put('x');
  EXPECT_EQ(::faccessat(held.dir.fd(), "marker", F_OK, 0), 0);
}

TEST_F(HeldDirTest, NamesTheFirstDirectoryOthersCanChange) {
  make("shared", 0755, kOther);
  const std::string path = make("shared/mine");
  HeldDirectory held = openHeldDirectory(path, root_, false);
  // The walk stops at the first directory that kOther owns and names it.
  EXPECT_EQ(held.changeable, dir_ / "shared");
  // When the walk refuses, no descriptor is opened.
  EXPECT_FALSE(held.dir.isOpen());
  // The same tree is fine for the account that owns it.
  EXPECT_TRUE(openHeldDirectory(path, DirectoryTrust{kOther, {}}, false).changeable.empty());
}

TEST_F(HeldDirTest, ChecksTheDirectoriesALinkLeadsThrough) {
  // A root-owned directory with mode 0777 is changeable through its write bit for others.
  make("other", 0777);
  const std::string target = make("other/inner");
  std::filesystem::create_directory_symlink(target, dir_ / "link");
  HeldDirectory held = openHeldDirectory(dir_ / "link", root_, false);
  // The path given names only the link, yet the directory on the way to its target is the one
  // refused.
  EXPECT_EQ(held.changeable, dir_ / "other");
  // Without following a final link, the link is refused as such.
  EXPECT_TRUE(openHeldDirectory(dir_ / "link", root_, false, false).finalLink);
}

TEST_F(HeldDirTest, CreatesMissingComponentsPrivately) {
  HeldDirectory held = openHeldDirectory(dir_ / "new/deeper", root_, true);
  ASSERT_TRUE(held.created);
  struct stat status;
  ASSERT_EQ(::stat((dir_ / "new/deeper").c_str(), &status), 0);
  // Made with 0700, which a umask does not reduce.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  // This time nothing is made, so created stays false.
  EXPECT_FALSE(openHeldDirectory(dir_ / "new/deeper", root_, true).created);
  EXPECT_THROW(openHeldDirectory(dir_ / "absent", root_, false), NoSuchFileError);
}

TEST_F(HeldDirTest, RefusesAFileOnTheWay) {
  std::ofstream(dir_ / "file").put('x');
  try {
    // The file opens fine, so there is no ENOENT and nothing is made; its type gives ENOTDIR even
    // with create.
    openHeldDirectory(dir_ / "file/below", root_, true);
    FAIL() << "a file was walked through";
  } catch (const FsError& e) {
    EXPECT_EQ(e.errorNumber(), ENOTDIR);
  }
}

TEST_F(HeldDirTest, SubdirectoryRefusesALink) {
  HeldDirectory held = openHeldDirectory(make("pkg"), root_, false);
  std::filesystem::create_directory_symlink("/etc", dir_ / "pkg/install");
  try {
    // With create set, the link is still neither followed nor replaced: ELOOP from O_NOFOLLOW is
    // turned into ENOTDIR.
    openSubdirectory(held.dir, "install", dir_ / "pkg", true);
    FAIL() << "a link was followed";
  } catch (const FsError& e) {
    EXPECT_EQ(e.errorNumber(), ENOTDIR);
  }
}

TEST_F(HeldDirTest, ReplaceFollowsNothingAtTheName) {
  HeldDirectory held = openHeldDirectory(make("install"), root_, false);
  const std::string victim = dir_ / "victim";
  std::ofstream(victim) << "precious";
  struct Planted {
    const char* what;
    std::function<void(const std::string&)> plant;
  } planted[] = {
      {"a link to a file of root's", [&](const std::string& at) { std::filesystem::create_symlink(victim, at); }},
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0600); }},
      {"a file", [](const std::string& at) { std::ofstream(at) << "old"; }},
  };
  for (const Planted& p : planted) {
    const std::string at = dir_ / "install/zuv.info";
    // Each round starts from an empty name and plants one kind of entry there.
    std::filesystem::remove(at);
    p.plant(at);
    replaceFileAt(held.dir, "zuv.info", "product kvr\n", dir_ / "install");
    std::ifstream in(at);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "product kvr\n") << p.what;
    // The entry at the name is now a regular file, not the planted link.
    EXPECT_FALSE(std::filesystem::is_symlink(at)) << p.what;
  }
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The link's target was never written to.
  EXPECT_EQ(text, "precious");
  // Exactly one entry is left, so no temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "install"), {}), 1);
}

TEST_F(HeldDirTest, TempDirBelowAHeldDirectory) {
  HeldDirectory held = openHeldDirectory(dir_.path(), root_, false);
  std::string first, second;
  File a = makeTempDirAt(held.dir, "zuv_install.", first);
  File b = makeTempDirAt(held.dir, "zuv_install.", second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("zuv_install.", 0), 0u);
  // Each name is the prefix followed by six random characters.
  EXPECT_EQ(first.size(), std::string("zuv_install.").size() + 6);
  struct stat status;
  a.stat(status);
  // The new directory has mode 0700.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

}  // namespace
}  // namespace zuv::fs
