// root_only_tree_test.cpp - trees that root may or may not write to, with
// parts of another account, open modes and links.
#include "pal/fs/root_only_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

constexpr uid_t kOther = 4242;  // an account nobody on a test machine uses

// Only the last directory gets `mode`, and chmod sets it so the umask cannot narrow it. Parents
// made on the way keep the mode create_directories gave them.
void makeDir(const std::string& path, mode_t mode) {
  std::filesystem::create_directories(path);
  ::chmod(path.c_str(), mode);
}

TEST(ChangeableByOthers, FindsTheFirstPartAnotherAccountCouldChange) {
  // Handing parts to another account needs root, and run as any other user the fixture itself
  // would already count as changeable.
  if (::geteuid() != 0) GTEST_SKIP() << "builds trees of another account's";
  struct Case {
    const char* what;
    std::function<void(const testing::ScopedTempDir&)> build;
    const char* target;   // below the fixture
    const char* found;    // below the fixture; nullptr: root's alone
    uid_t owner;
  } cases[] = {
      {"a missing target below root's directories", [](auto& t) { makeDir(t / "opt", 0755); }, "opt/zuv/kvr",
       nullptr, 0},
      {"an existing tree of root's", [](auto& t) {
         makeDir(t / "opt/kvr/bin", 0755);
         t.writeFile("opt/kvr/bin/tool", "x", 0755);
         // A link owned by root passes whatever it points at: links below the target are judged by
         // their owner alone and never followed.
         std::filesystem::create_symlink("/etc/passwd", t / "opt/kvr/link");
       }, "opt/kvr", nullptr, 0},
      {"a sticky world-writable ancestor", [](auto& t) { makeDir(t / "shared", 01777); }, "shared/kvr", nullptr,
       0},
      {"a sticky world-writable target", [](auto& t) { makeDir(t / "shared", 01777); }, "shared", "shared", 0},
      {"an ancestor of another account", [](auto& t) {
         makeDir(t / "home/a", 0755);
         ::chown((t / "home/a").c_str(), kOther, kOther);
       }, "home/a/kvr/x", "home/a", kOther},
      {"a group-writable ancestor", [](auto& t) { makeDir(t / "opt", 0775); }, "opt/kvr", "opt", 0},
      {"the target of another account", [](auto& t) {
         makeDir(t / "opt/kvr", 0755);
         ::chown((t / "opt/kvr").c_str(), kOther, 0);
       }, "opt/kvr", "opt/kvr", kOther},
      {"a link planted below the target", [](auto& t) {
         makeDir(t / "opt/kvr/etc", 0755);
         // lchown gives the link itself, not its target, to the other account, so the link is what
         // gets reported.
         std::filesystem::create_symlink("/etc/shadow", t / "opt/kvr/etc/kvr-install.info");
         ::lchown((t / "opt/kvr/etc/kvr-install.info").c_str(), kOther, kOther);
       }, "opt/kvr", "opt/kvr/etc/kvr-install.info", kOther},
      {"a world-writable file deep below", [](auto& t) {
         makeDir(t / "opt/kvr/lib/a/b", 0755);
         t.writeFile("opt/kvr/lib/a/b/conf", "x", 0666);
       }, "opt/kvr", "opt/kvr/lib/a/b/conf", 0},
      {"a way through a link into another account's directory", [](auto& t) {
         makeDir(t / "home/a/kvr", 0755);
         ::chown((t / "home/a").c_str(), kOther, kOther);
         makeDir(t / "opt", 0755);
         // The way to opt/kvr runs through this link, so the part reported is home/a, the other
         // account's directory it resolves into, not the link.
         std::filesystem::create_symlink(t / "home/a/kvr", t / "opt/kvr");
       }, "opt/kvr", "home/a", kOther},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case keeps the trees apart, and mode 0755 makes the fixture itself pass
    // as root's alone whatever mode it was created with.
    testing::ScopedTempDir fixture;
    ::chmod(fixture.path().c_str(), 0755);
    c.build(fixture);
    const std::optional<ChangeablePart> found = changeableByOthers(fixture / c.target);
    if (!c.found) {
      // The message reads found->path only when the expectation fails, which is exactly when found
      // holds a value.
      EXPECT_FALSE(found) << c.what << ": " << found->path;
      continue;
    }
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(found->path, fixture / c.found) << c.what;
    EXPECT_EQ(found->owner, c.owner) << c.what;
  }
}

}  // namespace
}  // namespace zuv::fs
