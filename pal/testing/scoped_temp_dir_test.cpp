// scoped_temp_dir_test.cpp - the shared test fixtures clean up after themselves.
#include "pal/testing/scoped_temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace zuv::testing {
namespace {

mode_t modeOf(const std::string& path) {
  struct stat record {};
  // lstat reports the entry itself, and masking with 07777 keeps permission, setuid, setgid and
  // sticky bits, so 04750 compares directly.
  EXPECT_EQ(::lstat(path.c_str(), &record), 0) << path;
  return record.st_mode & 07777;
}

TEST(ScopedTempDir, RemovesTheWholeTreeButNothingALinkPointsTo) {
  // This directory outlives `dir`; a link to it inside `dir` shows that removal deletes the link,
  // not its target.
  ScopedTempDir outside;
  const std::string kept = outside.writeFile("kept", "stays");
  std::string root;
  {
    ScopedTempDir dir;
    root = dir.path();
    // rfind from position 0 returning 0 means the path starts with "/tmp/".
    EXPECT_EQ(root.rfind("/tmp/", 0), 0u) << root;
    EXPECT_EQ(dir / "a", root + "/a");

    EXPECT_EQ(dir.writeFile("a/b/c", "text", 04750), dir.path("a/b/c"));
    EXPECT_EQ(readFile(dir.path("a/b/c")), "text");
    EXPECT_EQ(modeOf(dir.path("a/b/c")), 04750u);
    // Rewriting truncates the file and chmod applies the default 0644 again, replacing 04750.
    dir.writeFile("a/b/c", "new");  // replaced, and the mode given again
    EXPECT_EQ(readFile(dir.path("a/b/c")), "new");
    EXPECT_EQ(modeOf(dir.path("a/b/c")), 0644u);

    dir.makeDir("d/e");
    std::filesystem::create_directory_symlink(outside.path(), dir.path("d/e/out"));
  }
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_EQ(readFile(kept), "stays");
  // A file that cannot be opened reads as the empty string.
  EXPECT_EQ(readFile(root + "/missing"), "");
}

TEST(ScopedEnv, PutsBackAValueOrTheAbsence) {
  const char* name = "ZUV_SCOPED_ENV_TEST";
  ::unsetenv(name);
  {
    ScopedEnv set(name, "one");
    EXPECT_STREQ(::getenv(name), "one");
    {
      ScopedEnv unset(name, std::nullopt);
      EXPECT_EQ(::getenv(name), nullptr);
    }
    EXPECT_STREQ(::getenv(name), "one");
    {
      // Braces pick the name-only constructor; with parentheses the line would parse as a function
      // declaration.
      ScopedEnv keep{std::string(name)};
      ::setenv(name, "changed by the test", 1);
    }
    EXPECT_STREQ(::getenv(name), "one");
  }
  EXPECT_EQ(::getenv(name), nullptr);
}

TEST(ScopedCwd, PutsBackTheWorkingDirectory) {
  const std::filesystem::path start = std::filesystem::current_path();
  ScopedTempDir dir;
  {
    // The guard is destroyed at the end of this block, before `dir` is removed at the end of the
    // test.
    ScopedCwd keep;
    std::filesystem::current_path(dir.path());
  }
  EXPECT_EQ(std::filesystem::current_path(), start);
}

}  // namespace
}  // namespace zuv::testing
