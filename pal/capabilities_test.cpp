// capabilities_test.cpp - capability names, and changes of the sets in a forked child.
#include "pal/capabilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/supplementary_groups.h"
#include "pal/testing/forked.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

using testing::inForkedChild;

// Every spelling, upper, lower or mixed case and with or without CAP_, must resolve to the same
// number.
TEST(CapabilityNames, AnyCaseWithOrWithoutPrefix) {
  struct Case {
    const char* name;
    int capability;
  };
  for (const Case& c : {Case{"chown", CAP_CHOWN}, Case{"CHOWN", CAP_CHOWN}, Case{"cap_chown", CAP_CHOWN},
                        Case{"CAP_Chown", CAP_CHOWN}, Case{"net_admin", CAP_NET_ADMIN},
                        Case{"Cap_Net_Bind_Service", CAP_NET_BIND_SERVICE}}) {
    EXPECT_EQ(capabilityFromName(c.name), c.capability) << c.name;
  }
  EXPECT_EQ(capabilityName(CAP_NET_ADMIN), "net_admin");
}

TEST(CapabilityNames, UnknownNamesAndNumbersAreErrors) {
  // " chown" shows that names are not trimmed, "0" that numbers are not accepted, and "CAP_" that
  // a bare prefix leaves an unknown name.
  for (const char* name : {"frobnicate", "", "CAP_", "cap_cap_chown", "0", " chown"}) {
    try {
      capabilityFromName(name);
      ADD_FAILURE() << "accepted '" << name << "'";
    } catch (const RuntimeError& e) {
      EXPECT_STREQ(e.what(), "Invalid capability name encountered");
    }
  }
  // -1 is rejected before it reaches libcap-ng, while 64 and 1000 are numbers libcap-ng has no
  // name for.
  for (int bit : {-1, 64, 1000}) {
    try {
      capabilityName(bit);
      ADD_FAILURE() << "named " << bit;
    } catch (const RuntimeError& e) {
      EXPECT_STREQ(e.what(), "Invalid capability bit encountered");
    }
  }
}

class CapabilityChangeTest : public ::testing::Test {
 protected:
  // The fixture runs only as root with CAP_CHOWN and CAP_SETUID effective, since the tests drop
  // these, rely on them or change ids.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    readCapabilities();
    if (!hasCapability(EffectiveSet, CAP_CHOWN) || !hasCapability(EffectiveSet, CAP_SETUID))
      GTEST_SKIP() << "root without CAP_CHOWN or CAP_SETUID here";
  }
};

TEST_F(CapabilityChangeTest, DroppedCapabilityIsGoneFromTheProcess) {
  testing::ScopedTempDir dir;
  const std::string file = dir.writeFile("owned", "");
  // The changes are made in the lambda given to inForkedChild, and only the text it returns is
  // compared.
  const std::string result = inForkedChild([&] {
    readCapabilities();
    dropCapability(EffectiveSet | PermittedSet, CAP_CHOWN);
    applyCapabilities(SelectCapabilities);
    // The working copy is read again after applying, so the checks below test the process and not
    // the edited copy.
    readCapabilities();
    std::string text = hasCapability(EffectiveSet, CAP_CHOWN) ? "has chown" : "no chown";
    text += hasCapability(EffectiveSet, CAP_SETUID) ? ", has setuid" : ", no setuid";
    // The result is Partial because CAP_SETUID and other capabilities are still held.
    text += heldCapabilities(SelectCapabilities) == CapabilityHolding::Partial ? ", partial" : ", not partial";
    // With CAP_CHOWN gone, handing the file to 65534 must be refused.
    text += ::chown(file.c_str(), 65534, 65534) == 0 ? ", chown works" : ", chown refused";
    return text;
  });
  EXPECT_EQ(result, "no chown, has setuid, partial, chown refused");
}

TEST_F(CapabilityChangeTest, ChangeIdKeepsChosenCapabilities) {
  const std::string result = inForkedChild([] {
    // Group 4 is set first, so "no groups" proves that mode 1 dropped the supplementary groups.
    setSupplementaryGroups({4});
    readCapabilities();
    // After clearing the sets only CAP_NET_BIND_SERVICE is added, so it must be the single
    // capability left after the change to 65534.
    clearCapabilities(SelectBoth);
    addCapability(EffectiveSet | PermittedSet, capabilityFromName("CAP_NET_BIND_SERVICE"));
    changeIdWithCapabilities(65534, 65534, 1);
    readCapabilities();
    std::string text = std::to_string(geteuid()) + "/" + std::to_string(getegid());
    text += supplementaryGroups().empty() ? " no groups:" : " groups:";
    for (int capability : capabilitiesIn(EffectiveSet)) text += " " + capabilityName(capability);
    return text;
  });
  EXPECT_EQ(result, "65534/65534 no groups: net_bind_service");
}

TEST_F(CapabilityChangeTest, ApplyWithoutTheRightFails) {
  const std::string result = inForkedChild([] {
    readCapabilities();
    // Clearing and applying empties the permitted set of the child process.
    clearCapabilities(SelectBoth);
    applyCapabilities(SelectCapabilities);
    readCapabilities();
    // The capability is added only in the working copy; the process no longer permits it, so
    // applying must fail with error number 1, EPERM.
    addCapability(EffectiveSet | PermittedSet, CAP_CHOWN);
    try {
      applyCapabilities(SelectCapabilities);
      return std::string("applied");
    } catch (const OsError& e) {
      return std::to_string(e.errorNumber());
    }
  });
  EXPECT_EQ(result, "1");
}

}  // namespace
}  // namespace zuv
