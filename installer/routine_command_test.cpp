// routine_command_test.cpp - the order of the routine's arguments and where it runs.
#include "installer/routine_command.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

using Lines = std::vector<std::string>;

TEST(RoutineCommand, SwitchesThenAccountsThenTheUsersArguments) {
  const ToolCommand first =
      routineCommand("/tmp/zuv_install.a/zuvinst", -1, {"--batch", "--dir", "/opt/zuv"}, {"--user", "kvr"},
                     {"--", "x y", ""});
  EXPECT_EQ(first.arguments, (Lines{"/tmp/zuv_install.a/zuvinst/install/coreinstall", "--batch", "--dir", "/opt/zuv",
                                    "--user", "kvr", "--", "x y", ""}));
  // The first run's routine runs where the installer is; the elevated run's in its own copy.
  EXPECT_TRUE(first.workingDirectory.empty());
  EXPECT_EQ(first.workingDirectoryFd, -1);
  const ToolCommand elevated = routineCommand("/root/zuv_install.b/zuvinst", 5, {}, {}, {});
  EXPECT_EQ(elevated.arguments, Lines{"/root/zuv_install.b/zuvinst/install/coreinstall"});
  EXPECT_EQ(elevated.workingDirectory, "/root/zuv_install.b/zuvinst");
  EXPECT_EQ(elevated.workingDirectoryFd, 5);
  EXPECT_FALSE(elevated.stopsItsOwnDescendants);
}

}  // namespace
}  // namespace zuv
