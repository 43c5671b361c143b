// path_lookup_test.cpp - PATH search and the execute-permission test on real files.
#include "pal/proc/path_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "pal/proc/environment.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::proc {
namespace {

using zuv::testing::ScopedTempDir;

// Keeps PATH as it was before the test, whatever the test sets.
class PathLookupTest : public ::testing::Test {
 protected:
  // Each test creates its files and directories below this directory, and dir_ / name is a path
  // inside it.
  ScopedTempDir dir_;

 private:
  zuv::testing::ScopedEnv keepPath_{"PATH"};
};

TEST_F(PathLookupTest, ExecuteBitsOfOwnFiles) {
  struct Case {
    const char* name;
    mode_t mode;
    bool executable;
  };
  // 0001 passes by the others bit alone and 0010 by the group bit alone, while 04644 shows that
  // the setuid bit without any execute bit is not enough.
  const Case cases[] = {
      {"all", 0755, true},   {"owner", 0700, true}, {"others", 0001, true},
      {"group", 0010, true},  // our file's group is our effective gid
      {"none", 0644, false}, {"setuidOnly", 04644, false},
  };
  for (const auto& c : cases) {
    // The script content plays no part, because isExecutable looks only at stat's file type, ids
    // and mode bits.
    const auto file = dir_.writeFile(c.name, "#!/bin/sh\n", c.mode);
    EXPECT_EQ(isExecutable(file), c.executable) << c.name;
  }
}

TEST_F(PathLookupTest, DirectoriesLinksAndMissingFiles) {
  const auto program = dir_.writeFile("program", "x", 0755);
  ASSERT_EQ(::symlink(program.c_str(), (dir_ / "link").c_str()), 0);
  // The link names a file that is never created, so stat through it fails and the result is false.
  ASSERT_EQ(::symlink((dir_ / "missing").c_str(), (dir_ / "dangling").c_str()), 0);
  dir_.makeDir("subdir");

  EXPECT_TRUE(isExecutable(dir_ / "link"));
  EXPECT_FALSE(isExecutable(dir_ / "dangling"));
  EXPECT_FALSE(isExecutable(dir_ / "subdir"));
  EXPECT_FALSE(isExecutable(dir_ / "missing"));
  EXPECT_FALSE(isExecutable(""));
}

TEST_F(PathLookupTest, OwnerAndGroupRulesUseTheEffectiveIds) {
  // Only root can give a file to another owner with chown, hence the skip.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  const uid_t otherUser = 65534;
  const gid_t otherGroup = 65534;
  // Owned by someone else: only the group and others bits can count.
  const auto ownerOnly = dir_.writeFile("ownerOnly", "x", 0700);
  const auto groupOnly = dir_.writeFile("groupOnly", "x", 0070);
  const auto foreignGroup = dir_.writeFile("foreignGroup", "x", 0070);
  ASSERT_EQ(::chown(ownerOnly.c_str(), otherUser, ::getegid()), 0);
  ASSERT_EQ(::chown(groupOnly.c_str(), otherUser, ::getegid()), 0);
  ASSERT_EQ(::chown(foreignGroup.c_str(), otherUser, otherGroup), 0);

  // With another owner, the owner bit of 0700 cannot apply to us.
  EXPECT_FALSE(isExecutable(ownerOnly)) << "root gets no special treatment";
  EXPECT_TRUE(isExecutable(groupOnly));
  EXPECT_FALSE(isExecutable(foreignGroup));
}

TEST_F(PathLookupTest, SearchesPathEntriesInOrder) {
  const auto first = dir_.makeDir("first");
  const auto second = dir_.makeDir("second");
  const auto third = dir_.makeDir("third");
  dir_.writeFile("first/tool", "x", 0644);  // not executable: skipped
  dir_.writeFile("second/tool", "x", 0755);
  dir_.writeFile("third/tool", "x", 0755);
  dir_.makeDir("third/sub");
  dir_.writeFile("third/sub/nested", "x", 0755);
  // Empty entries are skipped and first's tool lacks execute bits, so second wins over third; the
  // trailing ':' yields one more empty entry, which is also skipped.
  setEnv("PATH", "::" + first + "::" + second + ":" + third + ":");

  EXPECT_EQ(findInPath("tool"), second + "/tool");
  EXPECT_EQ(findInPath("tool", true), second);
  // A name with a slash is still joined to each entry, and only third holds sub/nested.
  EXPECT_EQ(findInPath("sub/nested"), third + "/sub/nested");
  EXPECT_EQ(findInPath("absent"), "");
  EXPECT_EQ(findInPath(""), "");
}

TEST_F(PathLookupTest, RelativeEntriesAreSkipped) {
  dir_.makeDir("rel");
  dir_.writeFile("rel/tool", "x", 0755);
  zuv::testing::ScopedCwd keepCwd;
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  // Every entry but the last is relative and skipped, even though 'rel' names an existing
  // directory below the working directory.
  setEnv("PATH", "rel:./rel:-rel:" + dir_.path());
  EXPECT_EQ(findInPath("tool"), "");
  EXPECT_EQ(findInPath("rel/tool"), dir_.path() + "/rel/tool");
}

TEST_F(PathLookupTest, AbsoluteNamesAreTestedNotSearched) {
  const auto tool = dir_.writeFile("tool", "x", 0755);
  const auto plain = dir_.writeFile("plain", "x", 0644);
  setEnv("PATH", dir_.path());

  EXPECT_EQ(findInPath(tool), tool);
  EXPECT_EQ(findInPath(tool, true), dir_.path());
  EXPECT_EQ(findInPath(plain), "");
  // The directory part is cut at the last slash of the absolute name.
  EXPECT_EQ(findInPath("/bin/sh", true), "/bin");
}

TEST_F(PathLookupTest, UnsetPathFindsNothing) {
  dir_.writeFile("tool", "x", 0755);
  unsetEnv("PATH");
  // Without PATH a bare name finds nothing, while an absolute name is still tested and returned.
  EXPECT_EQ(findInPath("sh"), "");
  EXPECT_EQ(findInPath(dir_ / "tool"), dir_ / "tool");
}

}  // namespace
}  // namespace zuv::proc
