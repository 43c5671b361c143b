// linux_info_test.cpp - the whole detection, its cut-off on errors, and the process record.
#include "linuxinfo/linux_info.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "linuxinfo/test_tree.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

const char* const kFailureHeading = "Failed to get distro information:\n";

TEST(Detect, FillsAllFieldsInOrder) {
  TempTree tree;
  // No lsb-release or os-release exists, so debian_version is found by the release file search.
  tree.writeFile("etc/debian_version", "10.7\n");
  tree.link("sbin/init", "/lib/systemd/systemd");
  tree.program("bin/sudo");
  ScopedEnv path("PATH", tree.path("bin"));

  LinuxInfo info;
  std::ostringstream errors;
  detect(info, tree.path(), errors);

  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(info.distribution, Debian);
  EXPECT_EQ(info.description, "Debian 10.7.0 (buster)");
  // Debian 10 is after 8 and sudo is on PATH, so Sudo is chosen. The systemd link then sets the
  // init system.
  EXPECT_EQ(info.escalationTool, Sudo);
  EXPECT_EQ(info.initSystem, Systemd);
}

TEST(Detect, ErrorInInitProbeKeepsEarlierFields) {
  TempTree tree;
  tree.writeFile("etc/debian_version", "9.13\n");
  // Every earlier probe answers without touching rc.d. isSysV misses etc/rc0.d, then fails on
  // etc/rc.d/rc0.d, after the escalation tool is already set.
  tree.link("etc/rc.d", "rc.d");  // a link loop: rc.d/rc0.d fails with ELOOP
  tree.program("bin/sudo");
  ScopedEnv path("PATH", tree.path("bin"));

  LinuxInfo info;
  std::ostringstream errors;
  detect(info, tree.path(), errors);

  EXPECT_EQ(info.distribution, Debian);
  EXPECT_EQ(info.major, 9);
  EXPECT_EQ(info.description, "Debian 9.13.0 (stretch)");
  // Release 9 is after 8 and sudo is on PATH. This was set before the init probe failed, and it
  // stays set.
  EXPECT_EQ(info.escalationTool, Sudo);
  EXPECT_EQ(info.initSystem, UnknownInit);
  const std::string text = errors.str();
  EXPECT_TRUE(text.starts_with(kFailureHeading)) << text;
  EXPECT_NE(text.find(tree.path("etc/rc.d/rc0.d")), std::string::npos) << text;
  // The error report ends with its own newline, and detect adds one more.
  EXPECT_TRUE(text.ends_with("\n\n")) << text;  // the report's own line end, then ours
}

TEST(Detect, ErrorInReleaseFileSearchStopsBeforeEscalation) {
  TempTree tree;
  // The os-release values survive the failure. The release file search then throws on the
  // gentoo-release loop, so no escalation tool or init system is set despite sudo on PATH.
  tree.writeFile("etc/os-release", "PRETTY_NAME=\"CentOS Linux 7 (Core)\"\nVERSION_ID=\"7\"\nID=centos\n");
  tree.link("etc/gentoo-release", "gentoo-release");  // a loop: ELOOP
  tree.program("bin/sudo");
  ScopedEnv path("PATH", tree.path("bin"));

  LinuxInfo info;
  std::ostringstream errors;
  detect(info, tree.path(), errors);

  EXPECT_EQ(info.distribution, UnknownDistribution);
  EXPECT_EQ(info.major, 7);
  EXPECT_EQ(info.description, "CentOS Linux 7 (Core)");
  EXPECT_EQ(info.escalationTool, UnknownTool);
  EXPECT_EQ(info.initSystem, UnknownInit);
  EXPECT_TRUE(errors.str().starts_with(kFailureHeading)) << errors.str();
}

TEST(Detect, EtcLinkLoopStopsAtOnceAndReportsOnStandardError) {
  TempTree tree;
  // etc points to itself, so the first step already fails on etc/lsb-release and no field is
  // filled. The two-argument detect writes to the captured standard error.
  tree.link("etc", "etc");
  LinuxInfo info;
  ::testing::internal::CaptureStderr();
  detect(info, tree.path());
  const std::string text = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(info.distribution, UnknownDistribution);
  EXPECT_EQ(info.escalationTool, UnknownTool);
  EXPECT_EQ(info.initSystem, UnknownInit);
  EXPECT_TRUE(text.starts_with(kFailureHeading)) << text;
  EXPECT_NE(text.find(tree.path("etc/lsb-release")), std::string::npos) << text;
}

TEST(Detect, LsbReleaseThatCannotBeReadCountsAsEmpty) {
  TempTree tree;
  // A directory there exists but gives no lines. It counts as empty, so detection falls through to
  // debian_version without an error.
  tree.makeDir("etc/lsb-release");  // exists, but reading a directory yields no lines
  tree.writeFile("etc/debian_version", "11.2\n");
  LinuxInfo info;
  std::ostringstream errors;
  detect(info, tree.path(), errors);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(info.description, "Debian 11.2.0 (bullseye)");
}

TEST(LinuxInfoInstance, IsDetectedOnceFromTheRealRoot) {
  // Four threads race on the first call. Every one must get the address of the same record.
  std::vector<const LinuxInfo*> seen(4);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &LinuxInfo::instance(); });
  for (auto& thread : threads) thread.join();
  for (const LinuxInfo* record : seen) EXPECT_EQ(record, &LinuxInfo::instance());

  LinuxInfo fresh;
  std::ostringstream errors;
  // A fresh detection of "/" gives the values the process record must match.
  detect(fresh, "/", errors);
  const LinuxInfo& record = LinuxInfo::instance();
  EXPECT_EQ(record.distribution, fresh.distribution);
  EXPECT_EQ(record.major, fresh.major);
  EXPECT_EQ(record.minor, fresh.minor);
  EXPECT_EQ(record.codename, fresh.codename);
  EXPECT_EQ(record.description, fresh.description);
  EXPECT_EQ(record.initSystem, fresh.initSystem);
}

}  // namespace
}  // namespace zuv
