// catalogue_pass_test.cpp - extraction, the second run and the runs that need neither.
#include "installer/catalogue_pass.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

// The platform of this test program, as the installer has one.
std::unique_ptr<ZuvPal> platform;
class Platform : public ::testing::Environment {
 public:
  void SetUp() override { platform = std::make_unique<ZuvPal>(true, false, Language::FromEnvironment, nullptr); }
  void TearDown() override { platform.reset(); }
};
::testing::Environment* const platformEnvironment = ::testing::AddGlobalTestEnvironment(new Platform);

/// A gzip-compressed tar of pkg/ with catalogues below pkg/i18n and an install directory.
class Archive {
 public:
  Archive() {
    dir_.writeFile("tree/pkg/i18n/de/LC_MESSAGES/installer.mo", "catalogue");
    dir_.writeFile("tree/pkg/install/coreinstall", "#!/bin/sh\n", 0755);
    const std::string command = "tar czf '" + dir_ / "archive.tgz" + "' -C '" + dir_ / "tree" + "' pkg";
    if (system(command.c_str()) != 0) throw std::runtime_error("cannot pack the test archive");
    bytes_ = testing::readFile(dir_ / "archive.tgz");
  }
  ArchiveFeed feed() const { return {reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size()}; }

 private:
  testing::ScopedTempDir dir_;
  std::string bytes_;
};

class CataloguePassTest : public ::testing::Test {
 protected:
  CataloguePassTest() : gate_(*platform), runner_(gate_) {}
  Archive archive_;
  ArchiveFeed feed_ = archive_.feed();
  PalQuitGate gate_;
  ToolRunner runner_;
  testing::ScopedEnv i18nDir_{"ZUV_I18N_DIR"};
};

TEST_F(CataloguePassTest, ExtractsTheCatalogueMemberWithoutItsTopDirectories) {
  testing::ScopedTempDir into;
  CataloguePass pass(*platform, runner_, feed_, 0, "pkg/i18n");
  EXPECT_TRUE(pass.extractInto(into.path()));
  EXPECT_EQ(testing::readFile(into / "de/LC_MESSAGES/installer.mo"), "catalogue");
  EXPECT_NE(access((into / "pkg").c_str(), F_OK), 0);
  EXPECT_NE(access((into / "install").c_str(), F_OK), 0);

  CataloguePass missing(*platform, runner_, feed_, 0, "pkg/no-catalogues");
  EXPECT_FALSE(missing.extractInto(into.path()));
}

// Nothing to extract, or catalogues named: no tool starts and the run goes on.
TEST_F(CataloguePassTest, RunsThatNeedNoExtraction) {
  char name[] = "installer";
  char* argv[] = {name, nullptr};
  CataloguePass none(*platform, runner_, feed_, 0, "");
  EXPECT_FALSE(none.run(1, argv));
  setenv("ZUV_I18N_DIR", "", 1);
  CataloguePass named(*platform, runner_, feed_, 0, "pkg/i18n");
  EXPECT_FALSE(named.run(1, argv));
  EXPECT_THROW(runner_.tool(), UsageError);
}

TEST_F(CataloguePassTest, CataloguesThatCannotBeExtractedCostOnlyTheTranslations) {
  char name[] = "installer";
  char* argv[] = {name, nullptr};
  CataloguePass pass(*platform, runner_, feed_, 0, "pkg/no-catalogues");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(pass.run(1, argv));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Couldn't setup foreign language support.\nInstallation will be in English.\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(getenv("ZUV_I18N_DIR"), nullptr);
}

// The second run is this test program again, told by the argument below to
// report what it got by its exit code (its environment is the allow list's).
constexpr const char* kSecondRunRole = "--catalogue-pass-second-run";

bool isSecondRun() {
  for (const std::string& argument : ::testing::internal::GetArgvs())
    if (argument == kSecondRunRole) return true;
  return false;
}

TEST_F(CataloguePassTest, SecondRunGetsTheCataloguesAndItsCodeEndsTheFirst) {
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=SecondRun.ReportsByItsExitCode";
  std::string role = kSecondRunRole;
  char* argv[] = {self.data(), filter.data(), role.data(), nullptr};
  CataloguePass pass(*platform, runner_, feed_, 0, "pkg/i18n");
  const std::optional<int> code = pass.run(3, argv);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 7);
  // The catalogue directory lives only as long as the second run.
  const char* dir = getenv("ZUV_I18N_DIR");
  ASSERT_NE(dir, nullptr);
  EXPECT_NE(access(dir, F_OK), 0);
}

TEST(SecondRun, ReportsByItsExitCode) {
  if (!isSecondRun()) GTEST_SKIP() << "runs only as a second run";
  const char* dir = getenv("ZUV_I18N_DIR");
  const bool got = dir && testing::readFile(std::string(dir) + "/de/LC_MESSAGES/installer.mo") == "catalogue";
  _exit(got ? 7 : 8);
}

}  // namespace
}  // namespace zuv
