// installed_copy_test.cpp - the installed copy as fixture trees record it.
#include "product/installed_copy.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"
#include "product/global_config.h"

namespace zuv {
namespace {

class InstalledCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pins the time zone so date conversion does not depend on the machine running the test.
    setenv("TZ", "UTC", 1);
    tzset();
    // The carried record: its own file stays out of the way.
    setGlobalConfigPath(tree.path("absent"));
  }

  // The carried product, with a build identity of its own that must not leak.
  ProductIdentity carried() const {
    // The fixture group sets neither targetArch nor user, so the values set here must come back
    // empty. That shows installedCopy clears them before loading.
    ProductIdentity identity("kvr");
    identity.build.productVersion = "9.99";
    identity.build.targetArch = "x86_64";
    identity.rootDir = "/carried";
    identity.user = "carried";
    return identity;
  }

  testing::ScopedTempDir tree;
};

TEST(GlobalConfigPathBelowTest, JoinsTheRoot) {
  EXPECT_EQ(globalConfigPathBelow("/"), "/etc/zuv.info");
  EXPECT_EQ(globalConfigPathBelow(""), "/etc/zuv.info");
  EXPECT_EQ(globalConfigPathBelow("/srv/tree"), "/srv/tree/etc/zuv.info");
  // Trailing slashes are stripped before the join, so no doubled slash appears.
  EXPECT_EQ(globalConfigPathBelow("/srv/tree//"), "/srv/tree/etc/zuv.info");
}

TEST_F(InstalledCopyTest, TheKindsGroupGivesTheCopy) {
  tree.writeFile("etc/zuv.info",
                 "snc = { root = \"/opt/snc\"; version_nr = \"1.0\"; };\n"
                 "kvr = { root = \"/opt/zuv/kvr\"; version_nr = \"4.00\"; build_nr = \"rev29170\";\n"
                 "        build_date = 1637665482L; group = \"zuv\"; };\n");
  // Only the kvr group is read, and the snc group before it is ignored. Fields the group lacks,
  // such as arch and user, stay empty instead of keeping the carried values. The L suffix marks a
  // 64-bit integer in libconfig syntax, and the seconds come back unchanged.
  const std::optional<ProductIdentity> copy = installedCopy(carried(), tree.path());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->kind, 6);
  EXPECT_EQ(copy->rootDir, "/opt/zuv/kvr");
  EXPECT_EQ(copy->build.productVersion, "4.00");
  EXPECT_EQ(copy->build.buildRevision, "rev29170");
  EXPECT_EQ(copy->build.targetArch, "");
  EXPECT_EQ(copy->build.dateSeconds(), 1637665482);
  EXPECT_EQ(copy->group, "zuv");
  EXPECT_EQ(copy->user, "");
}

TEST_F(InstalledCopyTest, HostileTextsArriveAsTheyStand) {
  // libconfig's escapes: a quote, a backslash, a control byte and a byte
  // that is no UTF-8 all reach the record unchanged.
  tree.writeFile("etc/zuv.info",
                 "kvr = { root = \"/opt/\\\"q\\\\b\\x01\\xff\"; version_nr = \"4.00\\n\"; };\n");
  const std::optional<ProductIdentity> copy = installedCopy(carried(), tree.path());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->rootDir, std::string("/opt/\"q\\b\x01\xff"));
  EXPECT_EQ(copy->build.productVersion, "4.00\n");
}

TEST_F(InstalledCopyTest, NoCopyWithoutAUsableGroup) {
  // The cases are: no file at all, a file with only another kind's group, and a kvr group without
  // a root. Each expects no stderr output, since reporting is left to the load at start.
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, ""},
      {"snc = { root = \"/opt/snc\"; };\n", ""},
      {"kvr = { version_nr = \"4.00\"; };\n", ""},
  };
  for (const auto& [text, errors] : cases) {
    SCOPED_TRACE(text ? text : "no file");
    // The no-file case runs first, before anything exists in the tree; later cases overwrite the
    // same file.
    if (text) tree.writeFile("etc/zuv.info", text);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(installedCopy(carried(), tree.path()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), errors);
  }
}

TEST_F(InstalledCopyTest, SyntaxErrorNamesTheFileBelowTheRoot) {
  tree.writeFile("etc/zuv.info", "kvr = { root = ; };\n");
  try {
    installedCopy(carried(), tree.path());
    FAIL() << "no ConfigError";
  } catch (const ConfigError& e) {
    // The message must name the file below the tree root, not the path set through
    // setGlobalConfigPath.
    EXPECT_NE(std::string(e.what()).find(tree.path("etc/zuv.info")), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace zuv
