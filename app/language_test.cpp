// language_test.cpp - where the frame looks for its message catalogues.
#include "app/language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zuv {
namespace {

class TranslationsDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZUV_I18N_DIR");
    root_ = std::filesystem::temp_directory_path() /
            ("language_test." + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "opt/a/bin");
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    unsetenv("ZUV_I18N_DIR");
  }
  std::string exe() const { return (root_ / "opt/a/bin/setup").string(); }
  std::filesystem::path root_;
};

TEST_F(TranslationsDirTest, NearestI18nDirectoryAboveTheExecutableWins) {
  EXPECT_EQ(findTranslationsDir(exe()), "");
  std::filesystem::create_directories(root_ / "opt/i18n");
  EXPECT_EQ(findTranslationsDir(exe()), (root_ / "opt/i18n").string());
  std::filesystem::create_directories(root_ / "opt/a/i18n");
  EXPECT_EQ(findTranslationsDir(exe()), (root_ / "opt/a/i18n").string());
  std::filesystem::create_directories(root_ / "opt/a/bin/i18n");
  EXPECT_EQ(findTranslationsDir(exe() + "/"), (root_ / "opt/a/bin/i18n").string());
}

TEST_F(TranslationsDirTest, RegularFileNamedI18nIsNoCandidate) {
  std::filesystem::create_directories(root_ / "opt/i18n");
  { std::ofstream((root_ / "opt/a/i18n").string()) << "x"; }
  EXPECT_EQ(findTranslationsDir(exe()), (root_ / "opt/i18n").string());
}

TEST_F(TranslationsDirTest, EnvironmentVariableDecidesEvenWhenEmpty) {
  std::filesystem::create_directories(root_ / "opt/a/bin/i18n");
  setenv("ZUV_I18N_DIR", "/somewhere/else", 1);
  EXPECT_EQ(findTranslationsDir(exe()), "/somewhere/else");
  setenv("ZUV_I18N_DIR", "", 1);
  EXPECT_EQ(findTranslationsDir(exe()), "");
}

TEST_F(TranslationsDirTest, RootIsNeverTried) {
  EXPECT_EQ(findTranslationsDir("/setup"), "");
  EXPECT_EQ(findTranslationsDir("setup"), "");
  EXPECT_EQ(findTranslationsDir(""), "");
}

}  // namespace
}  // namespace zuv
