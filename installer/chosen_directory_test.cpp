// chosen_directory_test.cpp - which directories named by the user are trusted, and the real checks.
#include "installer/chosen_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

using V = DirectoryVerdict;
// kUser and kOwnGroup share a number, as a private group usually does; kSharedGroup is any other
// group.
constexpr uid_t kUser = 1000;
constexpr gid_t kOwnGroup = 1000;
constexpr gid_t kSharedGroup = 100;

// Synthesized status records only, so no file system or privileges are needed.
TEST(ChosenDirectory, Judgement) {
  struct Case {
    const char* name;
    mode_t mode;
    uid_t uid;
    gid_t gid;
    V temporary;
    V unpack;
  };
  // The Unpack column differs from Temporary only in the rows decided by mode bits (0770 shared,
  // 0777, 01777), because Unpack stops after the owner check.
  const Case cases[] = {
      {"own, private", S_IFDIR | 0700, kUser, kOwnGroup, V::Accepted, V::Accepted},
      {"own, umask 002, private group", S_IFDIR | 0775, kUser, kOwnGroup, V::Accepted, V::Accepted},
      {"own, shared group writable", S_IFDIR | 0770, kUser, kSharedGroup, V::OpenToOthers, V::Accepted},
      {"own, shared group read-only", S_IFDIR | 0750, kUser, kSharedGroup, V::Accepted, V::Accepted},
      {"own, writable by all", S_IFDIR | 0777, kUser, kOwnGroup, V::OpenToOthers, V::Accepted},
      {"own, sticky and writable by all", S_IFDIR | 01777, kUser, kOwnGroup, V::OpenToOthers, V::Accepted},
      {"another user's", S_IFDIR | 0700, kUser + 1, kOwnGroup, V::OtherOwner, V::OtherOwner},
      {"root's", S_IFDIR | 0755, 0, 0, V::OtherOwner, V::OtherOwner},
      {"a file", S_IFREG | 0600, kUser, kOwnGroup, V::NotADirectory, V::NotADirectory},
      {"a link", S_IFLNK | 0777, kUser, kOwnGroup, V::SymbolicLink, V::SymbolicLink},
  };
  const DirectoryOwner owner{kUser, kOwnGroup};
  for (const Case& c : cases) {
    struct stat status = {};
    status.st_mode = c.mode;
    status.st_uid = c.uid;
    status.st_gid = c.gid;
    EXPECT_EQ(judgeDirectory(status, DirectoryUse::Temporary, owner), c.temporary) << c.name;
    EXPECT_EQ(judgeDirectory(status, DirectoryUse::Unpack, owner), c.unpack) << c.name;
  }
  // The same 0770 record with gid 1000 is OpenToOthers once the owner has no private group.
  struct stat ownGroupWritable = {};
  ownGroupWritable.st_mode = S_IFDIR | 0770;
  ownGroupWritable.st_uid = kUser;
  ownGroupWritable.st_gid = kOwnGroup;
  EXPECT_EQ(judgeDirectory(ownGroupWritable, DirectoryUse::Temporary, DirectoryOwner{kUser, {}}),
            V::OpenToOthers)
      << "without a private group every writable group is shared";
}

TEST(ChosenDirectory, PrivateGroup) {
  UserInfo user;
  user.uid = kUser;
  user.gid = kOwnGroup;
  user.name = "anna";
  auto group = [](const char* name, gid_t gid, std::set<std::string> members) {
    GroupInfo info;
    info.name = name;
    info.gid = static_cast<int32_t>(gid);
    info.members = std::move(members);
    return info;
  };
  // Members may be empty or list the user alone; a second member, another name or another gid each
  // take the private group away.
  EXPECT_EQ(privateGroupOf(user, group("anna", kOwnGroup, {})), kOwnGroup);
  EXPECT_EQ(privateGroupOf(user, group("anna", kOwnGroup, {"anna"})), kOwnGroup);
  EXPECT_EQ(privateGroupOf(user, group("anna", kOwnGroup, {"anna", "bert"})), std::nullopt);
  EXPECT_EQ(privateGroupOf(user, group("users", kOwnGroup, {})), std::nullopt);
  EXPECT_EQ(privateGroupOf(user, group("anna", kSharedGroup, {})), std::nullopt);
}

// It asserts rather than skips, since chown to another account needs root.
TEST(ChosenDirectory, ChecksWhatIsReallyThere) {
  ASSERT_EQ(geteuid(), 0u) << "the fixture hands a directory to another user";
  testing::ScopedTempDir dir;
  const std::string own = dir / "own";
  const std::string foreign = dir / "foreign";
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
  // Owned by 65534 while the owner judged is root, hence OtherOwner.
  ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  ASSERT_EQ(symlink(own.c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink(foreign.c_str(), (dir / "foreign-link").c_str()), 0);
  dir.writeFile("file", "");
  // Another user's directory above: a place that account could swap.
  const std::string shared = dir / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((shared + "/inner").c_str(), 0700), 0);
  // inner is made before shared goes to 65534; shared then stays writable by that account above
  // inner, giving ChangeableAbove and, at 448, changeable equal to shared.
  ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
  // Root with group 0 as its private group.
  const DirectoryOwner root{0, 0};

  struct Case {
    const char* name;
    V temporary;
    V unpack;
  };
  // Links stop Temporary but are followed for Unpack, so "link" reaches own (Accepted) and
  // "foreign-link" reaches foreign (OtherOwner). "missing" is never made.
  const Case cases[] = {
      {"own", V::Accepted, V::Accepted},
      {"foreign", V::OtherOwner, V::OtherOwner},
      {"link", V::SymbolicLink, V::Accepted},
      {"foreign-link", V::SymbolicLink, V::OtherOwner},
      {"file", V::NotADirectory, V::NotADirectory},
      {"missing", V::Missing, V::Missing},
      {"shared/inner", V::ChangeableAbove, V::ChangeableAbove},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdChosenDirectory(dir / c.name, DirectoryUse::Temporary, root, false).verdict, c.temporary)
        << c.name;
    EXPECT_EQ(holdChosenDirectory(dir / c.name, DirectoryUse::Unpack, root, false).verdict, c.unpack) << c.name;
  }
  EXPECT_EQ(holdChosenDirectory(dir / "shared/inner", DirectoryUse::Unpack, root, false).changeable, shared);
  // With create, the non-directory above `path` still throws FsError instead of giving a verdict.
  EXPECT_THROW(holdChosenDirectory(dir / "file/below", DirectoryUse::Unpack, root, true), FsError);
  // Made with its parents, privately, and held.
  ChosenDirectory made = holdChosenDirectory(dir / "new/deeper", DirectoryUse::Temporary, root, true);
  EXPECT_EQ(made.verdict, V::Accepted);
  EXPECT_TRUE(made.created);
  EXPECT_TRUE(made.dir.isOpen());
}

}  // namespace
}  // namespace zuv
