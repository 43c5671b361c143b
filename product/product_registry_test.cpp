// product_registry_test.cpp - names, code-name lookup and service accounts of the kinds.
#include "product/product_registry.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cctype>
#include <set>

#include "product/global_config.h"
#include "product/product_identity.h"

namespace zuv {
namespace {

class ProductRegistryTest : public ::testing::Test {
 protected:
  // Fixes the "C" locale before each test, so the locale-dependent std::islower in isLowerWord
  // accepts only the letters a to z, and every translated text is compared under the same locale.
  void SetUp() override { setlocale(LC_ALL, "C"); }
};

// Looked up during static initialisation of this file: the table must be usable then.
const std::optional<ProductKind> kKvrAtStart = kindFromCodeName("kvr");

// Every kind that is a product: 0 to 11 without 7, eleven kinds in all.
const std::vector<ProductKind> kProducts{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};

// Accepts 3 to 12 characters, each a lowercase letter or a hyphen, with the hyphen allowed
// anywhere; "kvr" passes, while "Kvr" and "kv" fail.
bool isLowerWord(const std::string& name) {
  if (name.size() < 3 || name.size() > 12) return false;
  for (char c : name) {
    if (!std::islower(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

TEST_F(ProductRegistryTest, CarriedProduct) {
  EXPECT_EQ(kindFromCodeName("kvr"), 6);
  // Compares the lookup made during static initialisation with the one made at test time.
  EXPECT_EQ(kKvrAtStart, 6);
  EXPECT_EQ(codeName(6), "kvr");
  EXPECT_EQ(sectionName(6), "kvr");
  EXPECT_EQ(fullName(6, ""), "ZUV Trusted Lan Sensing Server");
}

TEST_F(ProductRegistryTest, TableFollowsTheNamingRules) {
  std::set<std::string> codeNames;
  std::set<std::string> sections;
  int hyphenated = 0;
  for (ProductKind kind : kProducts) {
    SCOPED_TRACE(kind);
    const std::string code = codeName(kind);
    const std::string section = sectionName(kind);
    EXPECT_TRUE(isLowerWord(code)) << code;
    EXPECT_TRUE(isLowerWord(section)) << section;
    EXPECT_TRUE(codeNames.insert(code).second) << "duplicate code name " << code;
    EXPECT_TRUE(sections.insert(section).second) << "duplicate section " << section;
    if (code.find('-') != std::string::npos) ++hyphenated;
    EXPECT_EQ(fullName(kind, "").rfind("ZUV ", 0), 0u) << fullName(kind, "");
    // Only kinds 0, 5 and 11 have a section name that differs from their code name; every other
    // product uses its code name as its section.
    const bool ownSection = kind == 0 || kind == 5 || kind == 11;
    EXPECT_EQ(section != code, ownSection) << code << " / " << section;
    EXPECT_EQ(kindFromCodeName(code), kind);
  }
  // Exactly two of the eleven code names contain a hyphen.
  EXPECT_EQ(hyphenated, 2);
  // Kind 0's section name is its second code name and belongs to no other kind.
  EXPECT_EQ(codeNames.count(sectionName(0)), 0u);
  // Kind 0 is also found by its section name, so the lookup maps two names to it.
  EXPECT_EQ(kindFromCodeName(sectionName(0)), 0);
  // Sections of kinds 5 and 11 are not code names.
  EXPECT_FALSE(kindFromCodeName(sectionName(5)));
  EXPECT_FALSE(kindFromCodeName(sectionName(11)));
}

TEST_F(ProductRegistryTest, NoProductKinds) {
  // Covers 7, the no-product kind 12, and values below and above the table; all of them take the
  // same fallback.
  for (ProductKind kind : {7, 12, 13, -1, 1000}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(codeName(kind), "invalid");
    EXPECT_EQ(sectionName(kind), "unknown");
    EXPECT_EQ(fullName(kind, ""), "ZUV Invalid Product");
    EXPECT_FALSE(hasServiceAccounts(kind));
  }
  // The fallback texts are not code names, so they never map back to a kind.
  EXPECT_FALSE(kindFromCodeName("invalid"));
  EXPECT_FALSE(kindFromCodeName("unknown"));
}

TEST_F(ProductRegistryTest, OemVariantSelectsSecondGatewayName) {
  const std::string standard = fullName(4, "");
  EXPECT_EQ(standard, "ZUV Sensing Gateway");
  EXPECT_EQ(fullName(4, "tarnvik"), "ZUV Tarnvik Sensing Gateway");
  // Only the exact lowercase "tarnvik" selects the second name; a capital letter or a trailing
  // space gives the standard name.
  EXPECT_EQ(fullName(4, "Tarnvik"), standard);
  EXPECT_EQ(fullName(4, "TARNVIK"), standard);
  EXPECT_EQ(fullName(4, "tarnvik "), standard);
  // Only kind 4 looks at the variant.
  EXPECT_EQ(fullName(6, "tarnvik"), "ZUV Trusted Lan Sensing Server");
}

TEST_F(ProductRegistryTest, LookupIsExact) {
  // Rejects case changes, surrounding spaces, the empty string and a prefix of a real code name.
  for (const char* name : {"KVR", " kvr", "kvr ", "", "kv", "Kvr"}) {
    EXPECT_FALSE(kindFromCodeName(name)) << "'" << name << "'";
  }
}

TEST_F(ProductRegistryTest, ServiceAccounts) {
  const std::set<ProductKind> withAccounts{0, 1, 2, 3, 4, 8, 9};
  // Runs from -2 to 14, so values below the table, every product, 7, 12 and values above it are
  // all checked.
  for (ProductKind kind = -2; kind <= 14; ++kind) {
    EXPECT_EQ(hasServiceAccounts(kind), withAccounts.count(kind) == 1) << kind;
  }
}

TEST_F(ProductRegistryTest, DefaultAccountNames) {
  // Points the global configuration at a path that does not exist, so the expected "zuv" names
  // must hold with no configuration file read.
  setGlobalConfigPath("/nonexistent/zuv.info");
  for (ProductKind kind : kProducts) {
    const ProductIdentity identity(codeName(kind));
    EXPECT_EQ(defaultGroupName(identity), "zuv");
    EXPECT_EQ(defaultUserName(identity), "zuv");
  }
}

}  // namespace
}  // namespace zuv
