// locations_test.cpp - well-known directories from the environment and makeTempDir.
#include "pal/fs/locations.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"
#include "pal/testing/scoped_temp_dir.h"
#include "pal/users.h"

namespace zuv::fs {
namespace {

// Unset and empty TMPDIR fall back to "/tmp". Trailing slashes are stripped, but a link is
// returned as named, not resolved. Missing paths, including a missing path below a link, fall back
// too.
TEST(LocationsTest, TempDirFromTmpdirOnlyWhenItExists) {
  testing::ScopedTempDir dir;
  makeLink(dir / "link", dir.path());
  struct Case {
    std::optional<std::string> tmpdir;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, "/tmp"},
                                         {"", "/tmp"},
                                         {dir.path() + "///", dir.path()},
                                         {dir / "link/", dir / "link"},
                                         {dir / "missing", "/tmp"},
                                         {dir / "link/missing/below", "/tmp"}}) {
    // ScopedEnv sets TMPDIR, or unsets it for std::nullopt, for this iteration only, so the cases
    // cannot leak into one another.
    testing::ScopedEnv env("TMPDIR", c.tmpdir);
    EXPECT_EQ(tempDir(), c.expected) << c.tmpdir.value_or("(unset)");
  }
}

TEST(LocationsTest, FixedAndHomeLocations) {
  EXPECT_EQ(logDir(), "/var/log");
  EXPECT_EQ(configDir(), "/etc");

  std::string home = homeDir();
  // With a login name, the home comes from that user's entry, which the test cannot predict. Only
  // the effective-user fallback is checked exactly.
  if (loginName().empty()) {
    UserInfo me = effectiveUser();
    EXPECT_EQ(home, stripTrailingSlashes(me.home));
  }
  // Checked in every environment, since documentsDir() and dataHome() build on whatever homeDir()
  // returns.
  EXPECT_EQ(documentsDir(), home + "/Documents");

  {
    testing::ScopedEnv env("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(dataHome(), home + "/.local/share");
  }
  {
    testing::ScopedEnv env("XDG_DATA_HOME", "/data//");
    EXPECT_EQ(dataHome(), "/data");
  }
  {
    testing::ScopedEnv env("XDG_DATA_HOME", "");
    // An empty XDG_DATA_HOME counts as set and is returned empty, unlike TMPDIR, whose empty value
    // falls back.
    EXPECT_EQ(dataHome(), "");
  }
}

TEST(LocationsTest, MakeTempDirFromTemplate) {
  testing::ScopedTempDir dir;
  std::string templ = dir / "zuv_install.";
  makeTempDir(templ);
  // mkdtemp replaces the six X's that makeTempDir() appends, so the path grows by exactly 6 and
  // keeps the template as its prefix.
  EXPECT_EQ(templ.size(), (dir / "zuv_install.").size() + 6);
  EXPECT_EQ(templ.substr(0, templ.size() - 6), dir / "zuv_install.");
  struct stat record;
  statPath(templ, record);
  EXPECT_TRUE(S_ISDIR(record.st_mode));
  // Only the permission bits are masked out; mkdtemp creates the directory with mode 0700.
  EXPECT_EQ(record.st_mode & 07777, 0700u);

  // Two directories from one template differ.
  std::string again = dir / "zuv_install.";
  makeTempDir(again);
  EXPECT_NE(again, templ);

  {
    testing::ScopedEnv env("TMPDIR", dir.path());
    // A template without '/' goes into tempDir(), which here is the TMPDIR set just above.
    std::string bare = "zuvi18n.";
    makeTempDir(bare);
    EXPECT_EQ(bare.substr(0, bare.size() - 6), dir / "zuvi18n.");
    EXPECT_TRUE(exists(bare));
  }

  // The parent "missing" does not exist, so mkdtemp fails with ENOENT.
  std::string bad = dir / "missing/x.";
  try {
    makeTempDir(bad);
    FAIL() << "no exception";
  } catch (const FsError& e) {
    // The error names the caller's template, without the appended X's.
    EXPECT_EQ(e.location(), dir / "missing/x.");
    EXPECT_EQ(e.errorNumber(), ENOENT);
  }
  // The template is assigned only after mkdtemp succeeds, so a failure leaves it unchanged.
  EXPECT_EQ(bad, dir / "missing/x.");
}

}  // namespace
}  // namespace zuv::fs
