// product_identity_test.cpp - the identity record: construction, printed rows, package information file.
#include "product/product_identity.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <time.h>

#include <sstream>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"
#include "product/global_config.h"

namespace zuv {
namespace {

constexpr int64_t kBuildMoment = 1637665482;  // 2021-11-23 11:04:42 UTC

class ProductIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // UTC and the C locale fix the %c text of kBuildMoment as "Tue Nov 23 11:04:42 2021".
    setenv("TZ", "UTC", 1);
    tzset();
    setlocale(LC_ALL, "C");
    // Each test points the global file into its own temporary directory, so the constructor loads
    // nothing unless a test writes that file.
    setGlobalConfigPath(dir.path("zuv.info"));  // not there: nothing to load
  }

  // The record of the carried product with the values of this build.
  static ProductIdentity thisBuild() {
    ProductIdentity identity("kvr");
    BuildInfo& b = identity.build;
    b.oemVariant = "";
    b.targetArch = "x86_64";
    b.targetOs = "linux";
    b.buildType = "release-speed";
    b.buildLabel = "release-kvr-4-0";
    b.libType = "shared";
    b.productVersion = "4.00";
    b.buildRevision = "rev29170";
    b.commitId = "4d1163d342";
    // This uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions
    // returning void.
    EXPECT_TRUE(b.setDate(kBuildMoment));
    return identity;
  }

  static std::string identityText(const ProductIdentity& identity) {
    std::ostringstream out;
    identity.printIdentity(out);
    return out.str();
  }

  static std::string buildText(const ProductIdentity& identity) {
    std::ostringstream out;
    identity.printBuildInfo(out);
    return out.str();
  }

  // The helper goes through writePackageInfo and reads the file back, so each expectation covers
  // the disk path as well as the text.
  std::string packageInfo(const ProductIdentity& identity) const {
    const std::string path = dir.path("package.info");
    identity.writePackageInfo(path);
    return testing::readFile(path);
  }

  testing::ScopedTempDir dir;
};

TEST_F(ProductIdentityTest, NewRecordIsEmpty) {
  // With the global file absent, every field but kind stays empty and the date stays unset.
  const ProductIdentity identity("kvr");
  EXPECT_EQ(identity.kind, 6);
  EXPECT_TRUE(identity.build.targetArch.empty());
  EXPECT_FALSE(identity.build.isDateSet());
  EXPECT_TRUE(identity.rootDir.empty());
  EXPECT_TRUE(identity.group.empty());
  EXPECT_TRUE(identity.user.empty());
  // Kind 0 under its second code name.
  EXPECT_EQ(ProductIdentity(sectionName(0)).kind, 0);
  EXPECT_EQ(ProductIdentity(codeName(0)).kind, 0);
}

TEST_F(ProductIdentityTest, UnknownCodeNameIsRejected) {
  // Matching is exact, so case, a leading space and the empty string are all rejected. The message
  // ends with the name as given; an empty name leaves it ending in ": ".
  for (const char* name : {"", "KVR", " kvr", "nosuch"}) {
    try {
      ProductIdentity identity(name);
      ADD_FAILURE() << "accepted '" << name << "'";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Invalid product code name: ") + name);
    }
  }
}

TEST_F(ProductIdentityTest, IdentityBlockOfThisBuild) {
  // With every field set, the rows follow a fixed order: version, architecture, OS, library type,
  // build type, label, revision, commit, date. There is no trailing line break.
  EXPECT_EQ(identityText(thisBuild()),
            "Product code name: kvr\n"
            "Product full name: ZUV Trusted Lan Sensing Server\n"
            "Product version: 4.00\n"
            "Target architecture: x86_64\n"
            "Target OS: linux\n"
            "Library type: shared\n"
            "Build type: release-speed\n"
            "Build label: release-kvr-4-0\n"
            "Build revision: rev29170\n"
            "Commit ID: 4d1163d342\n"
            "Build date: Tue Nov 23 11:04:42 2021");
}

TEST_F(ProductIdentityTest, PackageInfoOfThisBuild) {
  // The empty oem still gets its "oem " line, because the file writes it whenever the architecture
  // is set. The date is written as epoch seconds, not formatted.
  EXPECT_EQ(packageInfo(thisBuild()),
            "\n"
            "product kvr\n"
            "oem \n"
            "arch x86_64\n"
            "os linux\n"
            "build_type release-speed\n"
            "lib_type shared\n"
            "version_nr 4.00\n"
            "scm_id 4d1163d342\n"
            "build_label release-kvr-4-0\n"
            "build_nr rev29170\n"
            "build_date 1637665482\n");
}

TEST_F(ProductIdentityTest, RecordWithoutArchitecture) {
  ProductIdentity identity = thisBuild();
  // Clearing the architecture alone hides every build row and file line, though the other build
  // fields still hold values.
  identity.build.targetArch.clear();
  EXPECT_EQ(buildText(identity), "");
  EXPECT_EQ(identityText(identity),
            "Product code name: kvr\nProduct full name: ZUV Trusted Lan Sensing Server");
  // Accounts print without build rows and with no blank line before them; rootDir is neither
  // printed nor written.
  identity.group = "zgroup";
  identity.user = "zuser";
  identity.rootDir = "/opt/zuv";
  EXPECT_EQ(identityText(identity),
            "Product code name: kvr\nProduct full name: ZUV Trusted Lan Sensing Server\n"
            "Group Account: zgroup\nUser Account: zuser");
  EXPECT_EQ(packageInfo(identity), "\nproduct kvr\n");
}

TEST_F(ProductIdentityTest, EmptyFieldsDropTheirRows) {
  struct Case {
    const char* name;
    void (*change)(ProductIdentity&);
    const char* rows;
    const char* file;
  };
  const Case cases[] = {
      {"no version", [](ProductIdentity& p) { p.build.productVersion.clear(); },
       "Target architecture: x86_64\nTarget OS: linux\nLibrary type: shared\n"
       "Build type: release-speed\nBuild label: L\nBuild revision: R\nCommit ID: C",
       "\nproduct kvr\noem \narch x86_64\nos linux\nbuild_type release-speed\nlib_type shared\n"
       "version_nr \nscm_id C\nbuild_label L\nbuild_nr R\n"},
      {"no label, revision or commit",
       [](ProductIdentity& p) {
         // Only the three optional rows and lines disappear; scm_id stays in the file with an
         // empty value.
         p.build.buildLabel.clear();
         p.build.buildRevision.clear();
         p.build.commitId.clear();
       },
       "Product version: 4.00\nTarget architecture: x86_64\nTarget OS: linux\nLibrary type: shared\n"
       "Build type: release-speed",
       "\nproduct kvr\noem \narch x86_64\nos linux\nbuild_type release-speed\nlib_type shared\n"
       "version_nr 4.00\nscm_id \n"},
      {"only a commit", [](ProductIdentity& p) { p.build.buildLabel.clear(); p.build.buildRevision.clear(); },
       "Product version: 4.00\nTarget architecture: x86_64\nTarget OS: linux\nLibrary type: shared\n"
       "Build type: release-speed\nCommit ID: C",
       "\nproduct kvr\noem \narch x86_64\nos linux\nbuild_type release-speed\nlib_type shared\n"
       "version_nr 4.00\nscm_id C\n"},
      {"empty OS, library and build type",
       [](ProductIdentity& p) {
         // Empty mandatory fields keep their rows and file lines with nothing after the separator.
         // The oem value shows up only as the file's oem line.
         p.build.targetOs.clear();
         p.build.libType.clear();
         p.build.buildType.clear();
         p.build.oemVariant = "tarnvik";
       },
       "Product version: 4.00\nTarget architecture: x86_64\nTarget OS: \nLibrary type: \n"
       "Build type: \nBuild label: L\nBuild revision: R\nCommit ID: C",
       "\nproduct kvr\noem tarnvik\narch x86_64\nos \nbuild_type \nlib_type \n"
       "version_nr 4.00\nscm_id C\nbuild_label L\nbuild_nr R\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Short markers L, R and C replace the build values so that the expected texts stay short.
    ProductIdentity identity = thisBuild();
    identity.build.buildLabel = "L";
    identity.build.buildRevision = "R";
    identity.build.commitId = "C";
    identity.build.clearDate();  // an unset date drops the row and the file line
    // change runs after the shared setup, so a case can clear what the setup has just set.
    c.change(identity);
    EXPECT_EQ(buildText(identity), c.rows);
    EXPECT_EQ(packageInfo(identity), c.file);
  }
}

TEST_F(ProductIdentityTest, GatewayOemVariantNamesTheProduct) {
  // The code name of kind 4 is the registry's gateway. With its OEM variant as oem, fullName
  // returns the OEM full name, and no build rows follow because the architecture is empty.
  ProductIdentity identity(codeName(4));
  identity.build.oemVariant = "tarnvik";
  EXPECT_EQ(identityText(identity), "Product code name: gtw\nProduct full name: ZUV Tarnvik Sensing Gateway");
}

TEST_F(ProductIdentityTest, ConstructorLoadsInstalledCopy) {
  // The group fills the build fields and accounts. Without a version, label, revision or commit,
  // those rows are absent, and root fills rootDir though it is never printed.
  dir.writeFile("zuv.info",
                "kvr = { root = \"/opt/zuv/kvr\"; arch = \"x86_64\"; os = \"linux\";\n"
                "        build_type = \"debug\"; lib_type = \"static\"; build_date = 1637665482L;\n"
                "        group = \"zuvsrv\"; user = \"zuvd\"; };\n");
  const ProductIdentity identity("kvr");
  EXPECT_EQ(identity.rootDir, "/opt/zuv/kvr");
  EXPECT_EQ(identityText(identity),
            "Product code name: kvr\nProduct full name: ZUV Trusted Lan Sensing Server\n"
            "Target architecture: x86_64\nTarget OS: linux\nLibrary type: static\nBuild type: debug\n"
            "Build date: Tue Nov 23 11:04:42 2021\nGroup Account: zuvsrv\nUser Account: zuvd");
}

TEST_F(ProductIdentityTest, ConstructorPassesOnSyntaxError) {
  dir.writeFile("zuv.info", "kvr = { root = ; };\n");
  // The file lies where SetUp pointed the global path, so the constructor itself reads it and
  // throws.
  EXPECT_THROW(ProductIdentity("kvr"), ConfigError);
  // An unknown name fails before the file is read.
  EXPECT_THROW(ProductIdentity("nosuch"), RuntimeError);
}

TEST_F(ProductIdentityTest, UnwritablePackageInfo) {
  // Missing parent directories make open fail with ENOENT, and the error carries the exact path
  // that was passed.
  const std::string path = dir.path("no/such/dir/zuv.info");
  try {
    thisBuild().writePackageInfo(path);
    FAIL() << "no exception";
  } catch (const FsError& e) {
    EXPECT_EQ(e.location(), path);
    EXPECT_EQ(e.errorNumber(), ENOENT);
  }
}

}  // namespace
}  // namespace zuv
