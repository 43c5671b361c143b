// escalation_tool_test.cpp - choice of su or sudo and the tool paths.
#include "linuxinfo/escalation_tool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "linuxinfo/test_tree.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

// Each Debian row runs once with sudo on PATH and once without it, to test both sides of its PATH
// check. The other distributions get a fixed answer either way: Ubuntu, Linux Mint and Amazon
// Linux give Sudo with sudo absent, and CentOS and Gentoo give Su with sudo present.
TEST(ChooseEscalationTool, FollowsDistributionTable) {
  struct Case {
    Distribution distribution;
    int64_t major;
    bool sudoOnPath;
    EscalationTool expected;
  };
  // Debian 8 and 0 give Su even with sudo present, because only releases after 8 are checked for
  // sudo.
  const Case cases[] = {
      {Debian, 8, true, Su},
      {Debian, 9, true, Sudo},
      {Debian, 10, false, Su},
      {Debian, 10, true, Sudo},
      {Debian, -1, true, Sudo},  // negative counts as a large unsigned number
      {Debian, -1, false, Su},
      {Debian, 0, true, Su},
      {Ubuntu, 20, false, Sudo},
      {LinuxMint, 0, false, Sudo},
      {AmazonLinux, 2, false, Sudo},
      {CentOS, 7, true, Su},
      {Gentoo, 2, true, Su},
      {UnknownDistribution, 0, true, Su},
  };
  // Two separate trees, one holding sudo and one holding only su, so that PATH can name a single
  // bin directory per case.
  TempTree withSudo;
  withSudo.program("bin/sudo");
  TempTree withoutSudo;
  withoutSudo.program("bin/su");
  for (const Case& c : cases) {
    // PATH is set inside the loop body, so each case looks sudo up against its own tree.
    ScopedEnv path("PATH", (c.sudoOnPath ? withSudo : withoutSudo).path("bin"));
    EXPECT_EQ(chooseEscalationTool(c.distribution, c.major), c.expected)
        << distributionName(c.distribution) << " " << c.major << " sudo on PATH: " << c.sudoOnPath;
  }
}

TEST(EscalationToolPaths, SudoWithoutSu) {
  TempTree tree;
  // sudo is in both directories, so the lookup must take the first PATH entry that has it.
  tree.program("first/sudo");
  tree.program("second/sudo");
  {
    ScopedEnv path("PATH", tree.path("first") + ":" + tree.path("second"));
    // The looked-up paths are stored at call time and are checked after this block, when PATH no
    // longer names the tree.
    lookUpToolPaths();
  }
  EXPECT_EQ(sudoPath(), tree.path("first/sudo"));
  EXPECT_EQ(suPath(), "");
  EXPECT_EQ(escalationToolPath(Sudo), tree.path("first/sudo"));
  EXPECT_EQ(escalationToolPath(Su), "");
  EXPECT_EQ(escalationToolPath(UnknownTool), "");
  // A value outside the enumerators maps to an empty path, the same as UnknownTool.
  EXPECT_EQ(escalationToolPath(static_cast<EscalationTool>(-1)), "");

  // A second lookup replaces both stored paths: su is now found, and sudo moves from first/sudo to
  // both/sudo.
  tree.program("both/su");
  tree.program("both/sudo");
  {
    ScopedEnv path("PATH", tree.path("both"));
    lookUpToolPaths();
  }
  EXPECT_EQ(escalationToolPath(Su), tree.path("both/su"));
  EXPECT_EQ(escalationToolPath(Sudo), tree.path("both/sudo"));
}

}  // namespace
}  // namespace zuv
