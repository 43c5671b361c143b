// global_config_test.cpp - the path of the global file and loading a product's group from it.
#include "product/global_config.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <libconfig.h++>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"
#include "product/product_identity.h"

namespace zuv {
namespace {

// Read during static initialisation, before any test changes it.
const std::string kStartPath = globalConfigPath();

// The exact line loadGlobalConfig writes when a group has no string root; SetUp selects the C
// locale so that the message is compared in this form.
constexpr const char* kMissingRoot =
    "Strange product section in global configuration file. Missing root setting.\n";

class GlobalConfigTest : public ::testing::Test {
 protected:
  // TZ=UTC with tzset makes localtime_r in setDate and mktime in dateSeconds work in UTC, so a
  // build date breaks down into the same fields on every host. Each test then points the global
  // path at its own temporary file.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    setlocale(LC_ALL, "C");
    path = dir.path("zuv.info");
    setGlobalConfigPath(path);
  }

  // A kvr record with every field filled, so that a load shows what it changed.
  ProductIdentity filledRecord() {
    setGlobalConfigPath(dir.path("absent"));
    ProductIdentity identity("kvr");
    setGlobalConfigPath(path);
    identity.rootDir = "/old/root";
    identity.group = "oldgroup";
    identity.user = "olduser";
    identity.build.targetArch = "oldarch";
    identity.build.commitId = "oldcommit";
    // 1000 seconds is 00:16:40 on 1 January 1970 in UTC, so isDateSet is true and a load that
    // unsets the date can be seen.
    identity.build.setDate(1000);
    return identity;
  }

  // Loads `text` as the global file into a filled record; returns the result
  // and what went to standard error.
  std::pair<bool, std::string> load(const std::string& text, ProductIdentity& identity) {
    // The file is written before standard error is captured, so only what loadGlobalConfig prints
    // is returned.
    dir.writeFile("zuv.info", text);
    ::testing::internal::CaptureStderr();
    const bool found = loadGlobalConfig(identity);
    return {found, ::testing::internal::GetCapturedStderr()};
  }

  // These are the values a failed load must leave. loadGlobalConfig returns false before
  // build.clear() when the file cannot be read, has no group of the kind, or the group has no
  // root. A ConfigError is thrown before that point too.
  static void expectUnchanged(const ProductIdentity& identity) {
    EXPECT_EQ(identity.rootDir, "/old/root");
    EXPECT_EQ(identity.group, "oldgroup");
    EXPECT_EQ(identity.user, "olduser");
    EXPECT_EQ(identity.build.targetArch, "oldarch");
    EXPECT_TRUE(identity.build.isDateSet());
  }

  testing::ScopedTempDir dir;
  std::string path;
};

// The path is fixed before any test runs, so kStartPath still shows the default. Stripping stops
// at one character: "///" becomes "/", and "" stays empty because the loop needs a size above 1.
TEST(GlobalConfigPathTest, TrailingSlashesAreStripped) {
  EXPECT_EQ(kStartPath, "/etc/zuv.info");
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/x.info", "/tmp/x.info"}, {"/tmp/dir//", "/tmp/dir"}, {"/", "/"},
      {"///", "/"},                   {"a/", "a"},                {"", ""},
  };
  for (const auto& [given, expected] : cases) {
    setGlobalConfigPath(given);
    EXPECT_EQ(globalConfigPath(), expected) << "'" << given << "'";
  }
}

TEST_F(GlobalConfigTest, FullGroupFillsEveryField) {
  ProductIdentity identity = filledRecord();
  // 1637665482 seconds is 11:04:42 on 23 November 2021 in UTC, so tm_year is 121 (years since
  // 1900) and tm_mon is 10 (months counted from 0). The L suffix makes build_date a 64-bit
  // setting, which the unsigned long long lookup finds. The snc group and the unknown extra
  // setting are ignored.
  const auto [found, err] = load(
      "version = 3;\n"
      "snc = { root = \"/opt/other\"; user = \"other\"; };\n"
      "kvr:\n"
      "{\n"
      "  root = \"/opt/zuv\";\n"
      "  oem = \"o\"; arch = \"x86_64\"; os = \"linux\"; build_type = \"bt\";\n"
      "  build_label = \"bl\"; lib_type = \"lt\"; version_nr = \"4.00\"; build_nr = \"bn\";\n"
      "  scm_id = \"sc\"; build_date = 1637665482L; group = \"g\"; user = \"u\"; extra = 5;\n"
      "};\n",
      identity);
  EXPECT_TRUE(found);
  EXPECT_EQ(err, "");
  const BuildInfo& b = identity.build;
  EXPECT_EQ(identity.rootDir, "/opt/zuv");
  EXPECT_EQ(b.oemVariant, "o");
  EXPECT_EQ(b.targetArch, "x86_64");
  EXPECT_EQ(b.targetOs, "linux");
  EXPECT_EQ(b.buildType, "bt");
  EXPECT_EQ(b.buildLabel, "bl");
  EXPECT_EQ(b.libType, "lt");
  EXPECT_EQ(b.productVersion, "4.00");
  EXPECT_EQ(b.buildRevision, "bn");
  EXPECT_EQ(b.commitId, "sc");
  EXPECT_EQ(b.buildDate.tm_year, 121);
  EXPECT_EQ(b.buildDate.tm_mon, 10);
  EXPECT_EQ(b.buildDate.tm_mday, 23);
  EXPECT_EQ(b.buildDate.tm_hour, 11);
  EXPECT_EQ(b.dateSeconds(), 1637665482);
  EXPECT_EQ(identity.group, "g");
  EXPECT_EQ(identity.user, "u");
}

// build.clear() runs once root is found, so texts and the date that the group does not give end up
// empty and unset; group and user are cleared by their own branches.
TEST_F(GlobalConfigTest, RootOnlyClearsTheRest) {
  ProductIdentity identity = filledRecord();
  const auto [found, err] = load("kvr = { root = \"/opt/zuv\"; };\n", identity);
  EXPECT_TRUE(found);
  EXPECT_EQ(err, "");
  EXPECT_EQ(identity.rootDir, "/opt/zuv");
  EXPECT_TRUE(identity.build.targetArch.empty());
  EXPECT_TRUE(identity.build.commitId.empty());
  EXPECT_FALSE(identity.build.isDateSet());
  EXPECT_TRUE(identity.group.empty());
  EXPECT_TRUE(identity.user.empty());
}

TEST_F(GlobalConfigTest, WrongTypesLeaveFieldsEmpty) {
  // Each lookupValue whose setting has another type fails and leaves its field as build.clear() or
  // the account branch left it. 1637665482 fits in 32 bits, so without L it is stored as a plain
  // integer and the date stays unset.
  const char* cases[] = {
      // A plain integer is a 32-bit setting, not the 64-bit one the date needs.
      "kvr = { root = \"/r\"; build_date = 1637665482; arch = 5; user = 7; };\n",
      "kvr = { root = \"/r\"; build_date = \"1637665482\"; arch = [\"x\"]; user = { a = 1; }; };\n",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    ProductIdentity identity = filledRecord();
    const auto [found, err] = load(text, identity);
    EXPECT_TRUE(found);
    EXPECT_EQ(err, "");
    EXPECT_EQ(identity.rootDir, "/r");
    EXPECT_FALSE(identity.build.isDateSet());
    EXPECT_TRUE(identity.build.targetArch.empty());
    EXPECT_TRUE(identity.user.empty());
  }
}

TEST_F(GlobalConfigTest, NegativeDateReadsAsEpoch) {
  ProductIdentity identity = filledRecord();
  // By the rule noted in loadGlobalConfig, -5L reads as 0, and setDate(0) gives 1970-01-01
  // 00:00:00 UTC, a set date whose dateSeconds is 0.
  EXPECT_TRUE(load("kvr = { root = \"/r\"; build_date = -5L; };\n", identity).first);
  EXPECT_TRUE(identity.build.isDateSet());
  EXPECT_EQ(identity.build.dateSeconds(), 0);
}

// A malformed group is reported; a file without one for this product is silent.
TEST_F(GlobalConfigTest, WithoutAUsableGroupNothingIsLoaded) {
  struct Case {
    const char* text;
    const char* err;
  };
  // The first four groups exist but have no string root, so the message is printed. The last three
  // have no top-level setting named kvr: an empty file, only other products, a name in another
  // case, and a kvr nested one level down.
  const Case cases[] = {
      {"kvr = { arch = \"x86_64\"; user = \"u\"; };\n", kMissingRoot},  // no root
      {"kvr = { root = 17; };\n", kMissingRoot},                        // root of another type
      {"kvr = \"/opt/zuv\";\n", kMissingRoot},                          // not a group
      {"kvr = ( \"/opt/zuv\" );\n", kMissingRoot},                      // a list
      {"", ""},
      {"snc = { root = \"/opt/snc\"; };\ndesktopagent = { root = \"/opt/dsk\"; };\n", ""},
      {"KVR = { root = \"/opt/zuv\"; };\nother = { kvr = { root = \"/x\"; }; };\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ProductIdentity identity = filledRecord();
    const auto [found, err] = load(c.text, identity);
    EXPECT_FALSE(found);
    EXPECT_EQ(err, c.err);
    expectUnchanged(identity);
  }
}

TEST_F(GlobalConfigTest, SectionNameDiffersFromCodeName) {
  ProductIdentity identity = filledRecord();
  // The test expects kind 0 to be looked up under desktopagent, so a group named dsk is not found.
  identity.kind = 0;
  EXPECT_FALSE(load("dsk = { root = \"/wrong\"; };\n", identity).first);
  EXPECT_TRUE(load("desktopagent = { root = \"/right\"; };\n", identity).first);
  EXPECT_EQ(identity.rootDir, "/right");
}

TEST_F(GlobalConfigTest, UnreadableFileIsSilent) {
  ProductIdentity identity = filledRecord();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(loadGlobalConfig(identity));  // missing
  libconfig::Config document;
  EXPECT_FALSE(readGlobalConfig(document));

  dir.writeFile("zuv.info", "kvr = { root = \"/r\"; };\n");
  // Mode 0 stops reading for any user but root, who reads the file regardless; that check is
  // skipped for root.
  chmod(path.c_str(), 0);
  if (geteuid() != 0) {  // root reads it anyway
    EXPECT_FALSE(loadGlobalConfig(identity));
  }
  // A directory in its place cannot be read, not even by root.
  dir.makeDir("zuv.dir");
  // setGlobalConfigPath strips the trailing '/'. The path then names a directory, so the size
  // check, which needs a regular file, is passed over and reading fails without a message.
  setGlobalConfigPath(dir.path("zuv.dir/"));
  EXPECT_FALSE(loadGlobalConfig(identity));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  expectUnchanged(identity);
}

TEST_F(GlobalConfigTest, SyntaxErrorNamesThePathTwice) {
  dir.writeFile("zuv.info", "kvr = {\n  root = \"/opt/zuv\";\n  user = ;\n};\n");
  ProductIdentity identity = filledRecord();
  try {
    loadGlobalConfig(identity);
    FAIL() << "no exception";
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()), "Config Error: The global product configuration file '" + path +
                                         "' contains errors:: " + path + ":3 - syntax error");
  }
  expectUnchanged(identity);
}

TEST_F(GlobalConfigTest, AFileLargerThanAnyRecordsIsRefusedUnparsed) {
  // Comments only, so that nothing but the size can be wrong with it.
  std::string text;
  while (text.size() <= 64 * 1024) text += "# a comment line of no record at all\n";
  dir.writeFile("zuv.info", "kvr = { root = \"/opt/zuv\"; };\n" + text);
  ProductIdentity identity = filledRecord();
  try {
    loadGlobalConfig(identity);
    FAIL() << "no exception";
  } catch (const ConfigError& e) {
    EXPECT_NE(std::string(e.what()).find(path + ":0 - the file is larger than 64 KiB"), std::string::npos)
        << e.what();
  }
  expectUnchanged(identity);
}

// What libconfig must not see: an include (it would follow it, into a
// directory it ends the process), a NUL byte, a string where no value stands
// (it would leak it) or one never closed (it would drop it). Each is a
// ConfigError at the line of the first error; includes in comments and
// strings are none.
TEST_F(GlobalConfigTest, IncludesAndBadStringsAreRefused) {
  struct Case {
    std::string text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"kvr = { root = \"/r\"; };\n@include \"/etc\"\n", 2, "@include is not allowed"},
      {" \t@include\t\"/nonexistent\"\nkvr = { root = \"/r\"; };\n", 1, "@include is not allowed"},
      {"@include\"/etc\"\n", 1, "syntax error"},  // no blank: no directive, a stray '@'
      {"a = 1 \"x\";\n", 1, "syntax error"},
      {"kvr = { root = \"/r\"; \"x\" };\n", 1, "syntax error"},
      {"kvr = {\n  root = \"/r\";\n};\n\"ab\ncd\"\n", 5, "syntax error"},  // where libconfig says
      {"a = }\n\"x\"\n", 1, "syntax error"},                             // the first error counts
      {"kvr = { root = \"/opt\n", 1, "syntax error"},
      {"kvr = { root = \"/r\"; };\n\"abc", 2, "syntax error"},
      {std::string("kvr = { root = \"/r\"; };\n# \0\n", 27), 2, "unexpected NUL byte"},
      {"kvr = { root = \"/r\"; };\n\n/* never closed\n", 3, "unclosed comment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dir.writeFile("zuv.info", c.text);
    ProductIdentity identity = filledRecord();
    try {
      loadGlobalConfig(identity);
      ADD_FAILURE() << "no exception";
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), "Config Error: The global product configuration file '" + path +
                                           "' contains errors:: " + path + ":" + std::to_string(c.line) +
                                           " - " + c.reason);
    }
    expectUnchanged(identity);
  }

  // None of these is a hazard: the @include sits in a '#' comment, in a block comment, or in a
  // string whose escaped quotes do not end it. "/o" "pt" join to /opt because a string may follow
  // a string, and strings after '(', '[' and ',' are allowed inside a sequence.
  const std::pair<const char*, const char*> loaded[] = {
      {"# @include \"/etc\"\nkvr = { root = \"/r\"; };\n", "/r"},
      {"/*\n@include \"/etc\"\n*/ kvr = { root = \"/r\"; };\n", "/r"},
      {"kvr = { user = \"a\n@include \\\"/etc\\\"\n\"; root = \"/r\"; };\n", "/r"},
      {"kvr = { root = \"/o\" \"pt\"; l = ( \"a\", [\"b\", \"c\"], { x = \"y\"; } ); };\n", "/opt"},
      {"kvr = { root = \"a\\\"b\"; };\n", "a\"b"},
      {"kvr = { root = \"a\\\\\"; };\n", "a\\"},
  };
  for (const auto& [text, root] : loaded) {
    SCOPED_TRACE(text);
    dir.writeFile("zuv.info", text);
    ProductIdentity identity = filledRecord();
    EXPECT_TRUE(loadGlobalConfig(identity));
    EXPECT_EQ(identity.rootDir, root);
  }
}

TEST_F(GlobalConfigTest, PercentInPathIsNotAFormat) {
  // The path reaches snprintf as the argument of the header's %s, never as the format, so
  // 100%s.info appears in the message unchanged.
  const std::string odd = dir.path("100%s.info");
  dir.writeFile("100%s.info", "kvr = ;\n");
  setGlobalConfigPath(odd);
  libconfig::Config document;
  try {
    readGlobalConfig(document);
    FAIL() << "no exception";
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()), "Config Error: The global product configuration file '" + odd +
                                         "' contains errors:: " + odd + ":1 - syntax error");
  }
}

}  // namespace
}  // namespace zuv
