// unpack_place_test.cpp - which places for the unpacked archive are refused, and how.
#include "installer/unpack_place.h"

#include <gtest/gtest.h>
#include <locale.h>

namespace zuv {
namespace {

class UnpackPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override { setlocale(LC_ALL, "C"); }
};

constexpr std::uint64_t kNeeded = 3 * 1048576;

TEST_F(UnpackPlaceTest, Decisions) {
  const std::string noexec =
      "The file system of '/tmp' is mounted with the option 'noexec': the install routine cannot be "
      "started from there. Please choose a directory on another file system with --tempdir.";
  const std::string tooSmall =
      "Not enough space in '/tmp' for the installation data: 3.00 MB are needed, but only 2.50 MB "
      "are available. Please free some space or choose another directory with --tempdir.";
  struct Case {
    bool noExec;
    std::uint64_t available;
    bool execution;
    std::string expected;
  };
  for (const Case& c : {
           Case{false, kNeeded, true, ""},                // exactly enough
           Case{true, kNeeded, false, ""},                // noexec does not matter for --unpack
           Case{true, kNeeded, true, noexec},             // but does for an installation
           Case{true, kNeeded / 2, true, noexec},         // noexec is named first
           Case{false, 2621440, true, tooSmall},          // 2.5 MB
           Case{false, kNeeded - 1, false, "Not enough space in '/tmp' for the installation data: "
                                           "3.00 MB are needed, but only 2.99 MB are available. "
                                           "Please free some space or choose another directory "
                                           "with --tempdir."},
       }) {
    fs::FileSystemFacts facts;
    facts.noExec = c.noExec;
    facts.available = c.available;
    EXPECT_EQ(unpackPlaceProblem("/tmp", facts, {kNeeded, c.execution, "--tempdir"}), c.expected)
        << c.noExec << " " << c.available << " " << c.execution;
  }
}

TEST_F(UnpackPlaceTest, NamesTheGivenOption) {
  fs::FileSystemFacts full;
  EXPECT_NE(unpackPlaceProblem("/srv/x", full, {1, false, "--unpack"}).find("'/srv/x'"), std::string::npos);
  EXPECT_NE(unpackPlaceProblem("/srv/x", full, {1, false, "--unpack"}).find("with --unpack."),
            std::string::npos);
}

// A place that cannot be examined is left to the unpack step; a real one with
// room passes; a need larger than any file system is refused.
TEST_F(UnpackPlaceTest, CheckExaminesTheNearestExistingDirectory) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(checkUnpackPlace("/tmp/zuv-no-such-dir/deeper", {1, false, "--tempdir"}));
  EXPECT_FALSE(checkUnpackPlace("/tmp/zuv-no-such-dir/deeper", {~std::uint64_t{0}, false, "--tempdir"}));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Not enough space in '/tmp/zuv-no-such-dir/deeper'"), std::string::npos) << err;
}

}  // namespace
}  // namespace zuv
