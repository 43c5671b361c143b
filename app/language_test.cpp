// language_test.cpp - where the frame looks for its message catalogues.
#include "app/language.h"

#include <gtest/gtest.h>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

// Each test gets a fresh temporary tree containing opt/a/bin, with ZUV_I18N_DIR given no value.
class TranslationsDirTest : public ::testing::Test {
 protected:
  TranslationsDirTest() { root_.makeDir("opt/a/bin"); }
  // The executable itself need not exist, since only the directories above it are searched.
  std::string exe() const { return root_ / "opt/a/bin/setup"; }

  testing::ScopedEnv i18n_{"ZUV_I18N_DIR", std::nullopt};
  testing::ScopedTempDir root_;
};

TEST_F(TranslationsDirTest, NearestI18nDirectoryAboveTheExecutableWins) {
  // With no i18n directory yet, the walk ends with "".
  EXPECT_EQ(findTranslationsDir(exe()), "");
  root_.makeDir("opt/i18n");
  EXPECT_EQ(findTranslationsDir(exe()), root_ / "opt/i18n");
  root_.makeDir("opt/a/i18n");
  EXPECT_EQ(findTranslationsDir(exe()), root_ / "opt/a/i18n");
  root_.makeDir("opt/a/bin/i18n");
  // The trailing slash is stripped first, so the search still starts in the executable's own
  // directory.
  EXPECT_EQ(findTranslationsDir(exe() + "/"), root_ / "opt/a/bin/i18n");
}

TEST_F(TranslationsDirTest, RegularFileNamedI18nIsNoCandidate) {
  root_.makeDir("opt/i18n");
  // A file named i18n fails the directory check, and the walk goes on upward.
  root_.writeFile("opt/a/i18n", "x");
  EXPECT_EQ(findTranslationsDir(exe()), root_ / "opt/i18n");
}

TEST_F(TranslationsDirTest, EnvironmentVariableDecidesEvenWhenEmpty) {
  root_.makeDir("opt/a/bin/i18n");
  testing::ScopedEnv given("ZUV_I18N_DIR", "/somewhere/else");
  EXPECT_EQ(findTranslationsDir(exe()), "/somewhere/else");
  // An empty value still counts as set and returns without any search.
  testing::ScopedEnv empty("ZUV_I18N_DIR", "");
  EXPECT_EQ(findTranslationsDir(exe()), "");
}

TEST_F(TranslationsDirTest, RootIsNeverTried) {
  // "/setup" cuts to "", a relative name has no slash, and an empty one never enters the loop, so
  // no candidate is built.
  EXPECT_EQ(findTranslationsDir("/setup"), "");
  EXPECT_EQ(findTranslationsDir("setup"), "");
  EXPECT_EQ(findTranslationsDir(""), "");
}

}  // namespace
}  // namespace zuv
