// init_probes_test.cpp - init system and container recognition on fixture trees.
#include "linuxinfo/init_probes.h"

#include <gtest/gtest.h>

#include <functional>

#include "linuxinfo/test_tree.h"
#include "pal/error.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

struct Case {
  const char* name;
  // Builds the fixture in a fresh tree whose bin directory is the only PATH entry.
  std::function<void(const TempTree&)> setUp;  // programs go below "bin"
  InitSystem expected;
};

// Both lines contain ":/docker/", but isDocker needs only one of them.
const char* const kDockerCgroup =
    "12:devices:/docker/4f1c0e0a7d5b\n11:cpu,cpuacct:/docker/4f1c0e0a7d5b\n";

const Case kCases[] = {
    {"SystemdLinkWinsOverEverything",
     [](const TempTree& t) {
       // Docker and Upstart markers are present too, so this case checks that systemd is probed
       // first.
       t.link("sbin/init", "/lib/systemd/systemd");
       t.writeFile("proc/1/cgroup", kDockerCgroup);
       t.makeDir("etc/init");
       t.program("bin/initctl");
     },
     Systemd},
    {"DockerWhenInitIsARegularFile",
     [](const TempTree& t) {
       // A regular file makes readLink fail. isSystemd swallows that, and the Docker probe
       // decides.
       t.writeFile("sbin/init", "binary");
       t.writeFile("proc/1/cgroup", kDockerCgroup);
     },
     Docker},
    {"DockerWhenInitLinkIsNotSystemd",
     [](const TempTree& t) {
       t.link("sbin/init", "/bin/busybox");
       // Only the last line matches, and it has no line end, so getline must still return it.
       t.writeFile("proc/1/cgroup", "1:name=x:/\n12:devices:/docker/abc");
     },
     Docker},
    {"UnifiedCgroupRootIsNoContainer", [](const TempTree& t) { t.writeFile("proc/1/cgroup", "0::/\n"); },
     UnknownInit},
    {"SbinIsAFileIsSilentlyNotSystemd",
     [](const TempTree& t) {
       // With sbin a plain file, sbin/init cannot be resolved. That error is swallowed, not
       // thrown.
       t.writeFile("sbin", "not a directory");
       t.writeFile("proc/1/cgroup", kDockerCgroup);
     },
     Docker},
    {"UpstartWithInitctl",
     [](const TempTree& t) {
       t.makeDir("etc/init");
       t.program("bin/initctl");
     },
     Upstart},
    {"EtcInitAsFileCounts",
     [](const TempTree& t) {
       // Only existence is tested, so a plain file at etc/init is enough for Upstart.
       t.writeFile("etc/init", "");
       t.program("bin/initctl");
     },
     Upstart},
    {"UpstartWithoutInitctl", [](const TempTree& t) { t.makeDir("etc/init"); }, UnknownInit},
    {"InitctlWithoutEtcInit", [](const TempTree& t) { t.program("bin/initctl"); }, UnknownInit},
    {"OpenRcStatusAndSbinUpdate",
     [](const TempTree& t) {
       t.program("bin/rc-status");
       // rc-update exists only below sbin, not on PATH. Together with rc-status on PATH, that is
       // enough.
       t.writeFile("sbin/rc-update", "");
     },
     OpenRC},
    {"OpenRcBothOnPath",
     [](const TempTree& t) {
       t.program("bin/rc-status");
       t.program("bin/rc-update");
     },
     OpenRC},
    {"OpenRcStatusOnly", [](const TempTree& t) { t.program("bin/rc-status"); }, UnknownInit},
    {"OpenRcUpdateWithoutStatus",
     [](const TempTree& t) {
       // rc-update is present both ways, but rc-status is required and missing.
       t.writeFile("sbin/rc-update", "");
       t.program("bin/rc-update");
     },
     UnknownInit},
    {"SysVWithRcDLayout",
     [](const TempTree& t) {
       // The alternative runlevel layout under etc/rc.d also satisfies the runlevel half of
       // isSysV.
       t.makeDir("etc/rc.d/rc0.d");
       t.makeDir("etc/default");
     },
     SysV},
    {"SysVWithRc0d",
     [](const TempTree& t) {
       t.makeDir("etc/rc0.d");
       t.makeDir("etc/default");
     },
     SysV},
    {"Rc0dWithoutDefault", [](const TempTree& t) { t.makeDir("etc/rc0.d"); }, UnknownInit},
    {"DefaultWithoutRunlevels", [](const TempTree& t) { t.makeDir("etc/default"); }, UnknownInit},
    {"NothingAtAll", [](const TempTree&) {}, UnknownInit},
};

// Makes gtest print a failing parameter as its case name instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class InitProbes : public ::testing::TestWithParam<Case> {};

TEST_P(InitProbes, DetectsInitSystem) {
  const Case& c = GetParam();
  TempTree tree;
  // bin is created even for cases that add no programs, so PATH always names an existing
  // directory.
  tree.makeDir("bin");
  c.setUp(tree);
  ScopedEnv path("PATH", tree.path("bin"));
  EXPECT_EQ(detectInitSystem(tree.path()), c.expected);
}

// Test names come from the case names, so those names must stay unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, InitProbes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InitProbes, FailingExistenceTestThrows) {
  TempTree tree;
  tree.link("etc", "etc");  // a link loop: every /etc/... path fails with ELOOP
  ScopedEnv path("PATH", tree.path("bin"));
  // These two probes touch only sbin and proc, so the etc loop cannot reach them and they still
  // answer false. isOpenRC is left out because it tests no path under etc.
  EXPECT_FALSE(isSystemd(tree.path()));
  EXPECT_FALSE(isDocker(tree.path()));
  EXPECT_THROW(isUpstart(tree.path()), FsError);
  EXPECT_THROW(isSysV(tree.path()), FsError);
}

}  // namespace
}  // namespace zuv
