// init_probes_test.cpp - init system and container recognition on fixture trees.
#include "linuxinfo/init_probes.h"

#include <gtest/gtest.h>

#include <functional>

#include "linuxinfo/test_tree.h"
#include "pal/error.h"

namespace zuv {
namespace {

using testing::ScopedPath;
using testing::TempTree;

struct Case {
  const char* name;
  std::function<void(const TempTree&)> setUp;  // programs go below "bin"
  InitSystem expected;
};

const char* const kDockerCgroup =
    "12:devices:/docker/4f1c0e0a7d5b\n11:cpu,cpuacct:/docker/4f1c0e0a7d5b\n";

const Case kCases[] = {
    {"SystemdLinkWinsOverEverything",
     [](const TempTree& t) {
       t.link("sbin/init", "/lib/systemd/systemd");
       t.file("proc/1/cgroup", kDockerCgroup);
       t.dir("etc/init");
       t.program("bin/initctl");
     },
     Systemd},
    {"DockerWhenInitIsARegularFile",
     [](const TempTree& t) {
       t.file("sbin/init", "binary");
       t.file("proc/1/cgroup", kDockerCgroup);
     },
     Docker},
    {"DockerWhenInitLinkIsNotSystemd",
     [](const TempTree& t) {
       t.link("sbin/init", "/bin/busybox");
       t.file("proc/1/cgroup", "1:name=x:/\n12:devices:/docker/abc");
     },
     Docker},
    {"UnifiedCgroupRootIsNoContainer", [](const TempTree& t) { t.file("proc/1/cgroup", "0::/\n"); },
     UnknownInit},
    {"SbinIsAFileIsSilentlyNotSystemd",
     [](const TempTree& t) {
       t.file("sbin", "not a directory");
       t.file("proc/1/cgroup", kDockerCgroup);
     },
     Docker},
    {"UpstartWithInitctl",
     [](const TempTree& t) {
       t.dir("etc/init");
       t.program("bin/initctl");
     },
     Upstart},
    {"EtcInitAsFileCounts",
     [](const TempTree& t) {
       t.file("etc/init", "");
       t.program("bin/initctl");
     },
     Upstart},
    {"UpstartWithoutInitctl", [](const TempTree& t) { t.dir("etc/init"); }, UnknownInit},
    {"InitctlWithoutEtcInit", [](const TempTree& t) { t.program("bin/initctl"); }, UnknownInit},
    {"OpenRcStatusAndSbinUpdate",
     [](const TempTree& t) {
       t.program("bin/rc-status");
       t.file("sbin/rc-update", "");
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
       t.file("sbin/rc-update", "");
       t.program("bin/rc-update");
     },
     UnknownInit},
    {"SysVWithRcDLayout",
     [](const TempTree& t) {
       t.dir("etc/rc.d/rc0.d");
       t.dir("etc/default");
     },
     SysV},
    {"SysVWithRc0d",
     [](const TempTree& t) {
       t.dir("etc/rc0.d");
       t.dir("etc/default");
     },
     SysV},
    {"Rc0dWithoutDefault", [](const TempTree& t) { t.dir("etc/rc0.d"); }, UnknownInit},
    {"DefaultWithoutRunlevels", [](const TempTree& t) { t.dir("etc/default"); }, UnknownInit},
    {"NothingAtAll", [](const TempTree&) {}, UnknownInit},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class InitProbes : public ::testing::TestWithParam<Case> {};

TEST_P(InitProbes, DetectsInitSystem) {
  const Case& c = GetParam();
  TempTree tree;
  tree.dir("bin");
  c.setUp(tree);
  ScopedPath path(tree.path("bin"));
  EXPECT_EQ(detectInitSystem(tree.root()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitProbes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InitProbes, FailingExistenceTestThrows) {
  TempTree tree;
  tree.link("etc", "etc");  // a link loop: every /etc/... path fails with ELOOP
  ScopedPath path(tree.path("bin"));
  EXPECT_FALSE(isSystemd(tree.root()));
  EXPECT_FALSE(isDocker(tree.root()));
  EXPECT_THROW(isUpstart(tree.root()), FsError);
  EXPECT_THROW(isSysV(tree.root()), FsError);
}

}  // namespace
}  // namespace zuv
