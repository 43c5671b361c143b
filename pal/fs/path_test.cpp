// path_test.cpp - the textual path operations, as tables of cases.
#include "pal/fs/path.h"

#include <gtest/gtest.h>

namespace zuv::fs {
namespace {

using Parts = std::vector<std::string>;

// One input/expected pair, shared by the single-string tables below; the input is printed when a
// case fails.
struct Case {
  std::string input;
  std::string expected;
};

TEST(PathTest, StripTrailingSlashes) {
  for (const Case& c : std::vector<Case>{
           {"/", "/"}, {"///", "/"}, {"", ""}, {"a", "a"}, {"a//", "a"}, {"/usr/lib/", "/usr/lib"}, {"a/b", "a/b"}}) {
    EXPECT_EQ(stripTrailingSlashes(c.input), c.expected) << c.input;
  }
}

TEST(PathTest, BaseName) {
  for (const Case& c : std::vector<Case>{
           {"file", "file"}, {"/etc/passwd", "passwd"}, {"a/b/", ""}, {"/", ""}, {"", ""}, {"./x", "x"}}) {
    EXPECT_EQ(baseName(c.input), c.expected) << c.input;
  }
}

TEST(PathTest, DirName) {
  // The empty path is treated like a bare name and gives ".".
  for (const Case& c : std::vector<Case>{{"file", "."},
                                         {"", "."},
                                         {"/etc/passwd", "/etc"},
                                         {"/", "/"},
                                         {"/etc", "/"},
                                         {"a/b", "a"},
                                         {"a/b/", "a/b"},
                                         {"/usr//lib", "/usr/"}}) {
    EXPECT_EQ(dirName(c.input), c.expected) << c.input;
  }
}

TEST(PathTest, IsAbsolute) {
  EXPECT_TRUE(isAbsolute("/"));
  EXPECT_TRUE(isAbsolute("/a/b"));
  EXPECT_FALSE(isAbsolute(""));
  EXPECT_FALSE(isAbsolute("a/b"));
  EXPECT_FALSE(isAbsolute("./a"));
}

TEST(PathTest, SplitAndJoin) {
  EXPECT_EQ(splitPath("/a//b/c/"), (Parts{"a", "b", "c"}));
  // Splitting is purely textual: "." and ".." are kept, not resolved.
  EXPECT_EQ(splitPath("a/./.."), (Parts{"a", ".", ".."}));
  EXPECT_EQ(splitPath("/"), Parts{});
  EXPECT_EQ(splitPath(""), Parts{});

  EXPECT_EQ(joinPath({"a", "b"}, true), "/a/b");
  EXPECT_EQ(joinPath({"a", "b"}, false), "a/b");
  // An absolute join of no components is the root, while a relative one is empty.
  EXPECT_EQ(joinPath({}, true), "/");
  EXPECT_EQ(joinPath({}, false), "");
  // Splitting and then joining removes repeated and trailing slashes.
  EXPECT_EQ(joinPath(splitPath("//usr///lib/"), true), "/usr/lib");
}

TEST(PathTest, StripComponents) {
  struct CountCase {
    std::string input;
    unsigned count;
    std::string expected;
  };
  // The third strip of "/a/b/c" cuts at the leading slash and leaves "". Counts beyond that stop
  // once the result is empty, and a count of 0 returns the input unchanged.
  for (const CountCase& c : std::vector<CountCase>{{"/a/b/c", 1, "/a/b"},
                                                   {"/a/b/c", 2, "/a"},
                                                   {"/a/b/c", 3, ""},
                                                   {"/a/b/c", 9, ""},
                                                   {"a/b", 1, "a"},
                                                   {"a", 1, ""},
                                                   {"a/b", 0, "a/b"}}) {
    EXPECT_EQ(stripComponents(c.input, c.count), c.expected) << c.input << " " << c.count;
  }
}

}  // namespace
}  // namespace zuv::fs
