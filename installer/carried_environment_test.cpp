// carried_environment_test.cpp - the caller's environment as the elevated run's arguments.
#include "installer/carried_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zuv {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// TAR_OPTIONS is dropped when the arguments are built. On the way back, the arguments after the
// carried ones keep their order.
TEST(CarriedEnvironment, TravelsAndComesBackAsTheAllowedEntries) {
  const Lines carried = carriedEnvironmentArguments({"LANG=de_DE.UTF-8", "TAR_OPTIONS=-v", "TERM=xterm"});
  EXPECT_THAT(carried, ElementsAre("--reinvoked-environment=LANG=de_DE.UTF-8", "--reinvoked-environment=TERM=xterm"));
  Lines arguments = {"/opt/kvr-installer"};
  arguments.insert(arguments.end(), carried.begin(), carried.end());
  arguments.insert(arguments.end(), {"--batch", "--", "--reinvoked=0"});
  EXPECT_THAT(takeCarriedEnvironment(arguments), ElementsAre("LANG=de_DE.UTF-8", "TERM=xterm"));
  EXPECT_THAT(arguments, ElementsAre("/opt/kvr-installer", "--batch", "--", "--reinvoked=0"));
}

// The LD_PRELOAD and PATH entries fail isAllowedEntry. They are still removed from the arguments,
// like the accepted LC_ALL, so "-b" ends up directly after argument 0.
TEST(CarriedEnvironment, AHandMadeEntryOffTheListIsDropped) {
  Lines arguments = {"kvr-installer", "--reinvoked-environment=LD_PRELOAD=/home/a/x.so",
                     "--reinvoked-environment=PATH=/home/a/bin", "--reinvoked-environment=LC_ALL=C", "-b"};
  EXPECT_THAT(takeCarriedEnvironment(arguments), ElementsAre("LC_ALL=C"));
  EXPECT_THAT(arguments, ElementsAre("kvr-installer", "-b"));
}

TEST(CarriedEnvironment, OnlyTheArgumentsRightAfterArgumentZeroCarry) {
  // Later ones are left to the parser, which rejects them as unknown.
  Lines arguments = {"kvr-installer", "-b", "--reinvoked-environment=LANG=C"};
  // "-b" at index 1 ends the scan at once. Nothing is taken, and all three arguments remain.
  EXPECT_TRUE(takeCarriedEnvironment(arguments).empty());
  EXPECT_EQ(arguments.size(), 3u);
  Lines none;
  // With no argument 0 there is nothing to scan, and the vector is left untouched.
  EXPECT_TRUE(takeCarriedEnvironment(none).empty());
}

}  // namespace
}  // namespace zuv
