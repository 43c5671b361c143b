// display_names_test.cpp - texts of the three enumerations, out-of-range values included.
#include <gtest/gtest.h>

#include <sstream>

#include "linuxinfo/distribution.h"
#include "linuxinfo/escalation_tool.h"
#include "linuxinfo/init_system.h"

namespace zuv {
namespace {

template <typename T>
std::string streamed(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(DisplayNames, Distributions) {
  EXPECT_EQ(streamed(Ubuntu), "Ubuntu");
  EXPECT_EQ(streamed(RedHat), "Red Hat");
  EXPECT_EQ(streamed(OpenSuse), "openSUSE");
  EXPECT_EQ(streamed(Sles), "SUSE Linux Enterprise Server");
  EXPECT_EQ(streamed(Sled), "SUSE Linux Enterprise Desktop");
  EXPECT_EQ(streamed(AmazonLinux), "Amazon Linux");
  EXPECT_EQ(streamed(UnknownDistribution), "Unknown");
  // 12 and -1 lie outside the named values, so they fall to the default of the switch, like
  // UnknownDistribution.
  EXPECT_EQ(distributionName(static_cast<Distribution>(12)), "Unknown");
  EXPECT_EQ(distributionName(static_cast<Distribution>(-1)), "Unknown");
}

TEST(DisplayNames, InitSystems) {
  EXPECT_EQ(streamed(Systemd), "systemd");
  EXPECT_EQ(streamed(Upstart), "upstart");
  EXPECT_EQ(streamed(SysV), "UNIX System V");
  EXPECT_EQ(streamed(OpenRC), "OpenRC");
  EXPECT_EQ(streamed(Docker), "Docker");
  EXPECT_EQ(streamed(UnknownInit), "Unknown Init System");
  // 9 is no named init system and gets the same text as UnknownInit.
  EXPECT_EQ(initSystemName(static_cast<InitSystem>(9)), "Unknown Init System");
}

TEST(DisplayNames, EscalationTools) {
  EXPECT_EQ(streamed(Su), "su");
  EXPECT_EQ(streamed(Sudo), "sudo");
  EXPECT_EQ(streamed(UnknownTool), "unknown escalation tool");
  // A negative value also reaches the default text.
  EXPECT_EQ(escalationToolName(static_cast<EscalationTool>(-3)), "unknown escalation tool");
}

}  // namespace
}  // namespace zuv
