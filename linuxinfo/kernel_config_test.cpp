// kernel_config_test.cpp - the option search, and both sources in fixture roots with the real gunzip.
#include "linuxinfo/kernel_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "linuxinfo/test_tree.h"
#include "pal/error.h"
#include "pal/proc/test_platform.h"
#include "pal/testing/forked.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

// Names match exactly and case-sensitively, and only an unquoted y or m counts. A line with the
// option set to n does not end the search, so a later =m line in the same text is still found.
TEST(ConfigText, OnlyYesAndModuleOfTheExactNameCount) {
  struct Case {
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"CONFIG_TUN=m\n", true},
      {"CONFIG_TUN=y", true},
      {"  CONFIG_TUN = y  \n", true},
      {"# CONFIG_TUN is not set\n", false},
      {"CONFIG_TUN=n\n", false},
      {"CONFIG_TUN=\"y\"\n", false},
      {"CONFIG_TUN=1\n", false},
      {"config_tun=y\n", false},
      {"CONFIG_TUNX=y\nCONFIG_TU=y\n", false},
      {"CONFIG_A=y\n\n# c\nCONFIG_TUN=n\nCONFIG_TUN=m", true},
      {"", false},
  };
  for (const Case& c : cases) {
    std::istringstream text(c.text);
    EXPECT_EQ(configTextHas(text, "CONFIG_TUN"), c.found) << c.text;
  }
}

// The fixture's /boot file must carry the same release as the library's own uname call, or
// bootConfig would miss it.
std::string kernelRelease() {
  struct utsname system;
  if (::uname(&system) != 0) throw std::runtime_error("uname failed");
  return system.release;
}

// A configuration of many random options (so that it compresses badly), with
// `tail` as its last lines.
std::string bigConfig(const std::string& tail) {
  // The fixed seed makes the text the same on every run. Its random numbers keep gzip from
  // shrinking roughly 512 KiB of text much.
  std::mt19937 random(7);
  std::string text;
  while (text.size() < 512 * 1024) {
    text += "CONFIG_RANDOM_" + std::to_string(random()) + "_" + std::to_string(random()) + "=y\n";
  }
  return text + tail;
}

class KernelConfigTest : public ::testing::Test {
 protected:
  // Writes proc/config.gz, compressed with the real gzip.
  void procConfig(const std::string& text) {
    tree.writeFile("proc/config", text);
    // gzip replaces proc/config with proc/config.gz. -n leaves the name and time stamp out of the
    // header.
    const std::string command = "gzip -n " + tree.path("proc/config");
    // An ASSERT failing inside this helper leaves only the helper. The calling test goes on.
    ASSERT_EQ(::system(command.c_str()), 0);
  }
  void bootConfig(const std::string& text) { tree.writeFile("boot/config-" + kernelRelease(), text); }

  TempTree tree;
};

TEST_F(KernelConfigTest, CompressedCopyLargerThanAPipeBuffer) {
  procConfig(bigConfig("CONFIG_TUN=m\n# CONFIG_USB is not set\n"));
  // Over 128 KiB compressed means both gunzip's input and its output exceed a pipe buffer. This
  // exercises communicate() feeding and draining at once without blocking.
  ASSERT_GT(std::filesystem::file_size(tree.path("proc/config.gz")), 128u * 1024);
  bootConfig("CONFIG_BOOT_ONLY=y\nCONFIG_USB=y\n");
  // The /proc copy has CONFIG_TUN=m, so it answers before /boot is read.
  EXPECT_TRUE(kernelConfigHas("CONFIG_TUN", tree.path()));
  // Not set in /proc: /boot answers.
  EXPECT_TRUE(kernelConfigHas("CONFIG_USB", tree.path()));
  EXPECT_TRUE(kernelConfigHas("CONFIG_BOOT_ONLY", tree.path()));
  EXPECT_FALSE(kernelConfigHas("CONFIG_NOWHERE", tree.path()));
  // Lower case does not match the upper-case name in either source.
  EXPECT_FALSE(kernelConfigHas("config_tun", tree.path()));
}

TEST_F(KernelConfigTest, CompressedCopyAnswersWithoutBoot) {
  procConfig("CONFIG_TUN=m\n");
  EXPECT_TRUE(kernelConfigHas("CONFIG_TUN", tree.path()));
  EXPECT_FALSE(kernelConfigHas("CONFIG_USB", tree.path()));
}

TEST_F(KernelConfigTest, BootFileAnswersWhenTheCompressedCopyCannotBeRead) {
  bootConfig("CONFIG_TUN=y\n");
  // No /proc/config.gz at all.
  EXPECT_TRUE(kernelConfigHas("CONFIG_TUN", tree.path()));
  // No gunzip in PATH.
  procConfig("CONFIG_OTHER=y\n");
  {
    // PATH names an empty directory, so gunzip cannot be found, the compressed copy counts as
    // unreadable, and /boot answers.
    ScopedEnv path("PATH", tree.makeDir("empty"));
    EXPECT_TRUE(kernelConfigHas("CONFIG_TUN", tree.path()));
    // CONFIG_OTHER exists only in the copy that cannot be decompressed, so it is not found.
    EXPECT_FALSE(kernelConfigHas("CONFIG_OTHER", tree.path()));
  }
  // A corrupt copy larger than a pipe buffer: gunzip gives up while it is still fed.
  std::string garbage(1024 * 1024, 'x');
  // A gzip-like header followed by 1 MiB of filler makes gunzip fail while input is still being
  // written. The search must fall back to /boot, not hang or throw.
  tree.writeFile("proc/config.gz", "\x1f\x8b\x08\x00" + garbage);
  EXPECT_TRUE(kernelConfigHas("CONFIG_TUN", tree.path()));
  EXPECT_FALSE(kernelConfigHas("CONFIG_OTHER", tree.path()));
}

TEST_F(KernelConfigTest, NeitherSourceIsNoError) {
  // With neither source, kernelConfigHas just answers false. Only kernelConfigOptionSet treats
  // this as an error.
  EXPECT_FALSE(kernelConfigHas("CONFIG_TUN", tree.path()));
}

TEST_F(KernelConfigTest, OptionSetTellsNotSetFromUnreadable) {
  const std::string proc = tree.path("proc/config.gz");
  const std::string boot = tree.path("boot/config-" + kernelRelease());
  // Turns either the answer or the RuntimeError message into one string, so each expectation is a
  // single comparison.
  auto why = [&](const std::string& option) {
    try {
      return std::string(kernelConfigOptionSet(option, tree.path()) ? "set" : "not set");
    } catch (const RuntimeError& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(why("CONFIG_TUN"), "No kernel configuration could be read: " + proc +
                                   ": No such file or directory; " + boot + ": No such file or directory");
  procConfig("CONFIG_TUN=m\n");
  {
    ScopedEnv path("PATH", tree.makeDir("empty"));
    EXPECT_EQ(why("CONFIG_TUN"), "No kernel configuration could be read: " + proc +
                                     ": 'gunzip' was not found; " + boot + ": No such file or directory");
  }
  // Readable but without the option: "not set", though /boot is missing.
  EXPECT_EQ(why("CONFIG_TUN"), "set");
  // The /proc copy is readable but lacks CONFIG_USB, and /boot is missing. One readable source is
  // enough for "not set" rather than an error.
  EXPECT_EQ(why("CONFIG_USB"), "not set");
  tree.writeFile("proc/config.gz", "not gzip data");
  // Data gunzip cannot decompress makes it exit with 1. That exit code appears in the message.
  EXPECT_EQ(why("CONFIG_TUN"), "No kernel configuration could be read: " + proc + ": gunzip failed (1); " +
                                   boot + ": No such file or directory");
  bootConfig("CONFIG_USB=y\n");
  // The compressed copy is unreadable now, but the readable /boot file sets CONFIG_USB.
  EXPECT_EQ(why("CONFIG_USB"), "set");
  // /boot is readable and lacks CONFIG_TUN, so the answer is "not set", not an error.
  EXPECT_EQ(why("CONFIG_TUN"), "not set");
}

TEST_F(KernelConfigTest, UnsearchableBootIsAnError) {
  // Switching to another effective user needs root. Other users skip the test.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  procConfig("CONFIG_TUN=y\n");
  bootConfig("CONFIG_TUN=y\n");
  // The tree is root's alone: /proc's copy is silently skipped, /boot's test fails.
  const std::string result = testing::inForkedChild([&] {
    // The switch happens in a forked child, so the test process itself keeps its user.
    if (::seteuid(65534) != 0) return std::string("seteuid failed");
    try {
      return std::string(kernelConfigHas("CONFIG_TUN", tree.path()) ? "true" : "false");
    } catch (const FsError& e) {
      return std::to_string(e.errorNumber()) + " " + e.location();
    }
  });
  // The FsError carries the error number and the /boot path whose existence test failed. The /proc
  // failure stayed silent.
  EXPECT_EQ(result, "13 " + tree.path("boot/config-" + kernelRelease()));
}

}  // namespace
}  // namespace zuv
