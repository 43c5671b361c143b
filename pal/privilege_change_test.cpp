// privilege_change_test.cpp - identity changes, each in a forked child so the test keeps root.
#include "pal/privilege_change.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "pal/error.h"
#include "pal/supplementary_groups.h"
#include "pal/testing/forked.h"

namespace zuv {
namespace {

using testing::inForkedChild;

// The ids of this process, e.g. "uid 0/65534/0 gid 0/65534/0 groups 4,27".
std::string identity() {
  // Lists the real, effective and saved ids, then the supplementary groups. With no groups the
  // text ends in "groups" with nothing after, which the expectations below rely on.
  uid_t ruid, euid, suid;
  gid_t rgid, egid, sgid;
  getresuid(&ruid, &euid, &suid);
  getresgid(&rgid, &egid, &sgid);
  std::ostringstream out;
  out << "uid " << ruid << '/' << euid << '/' << suid << " gid " << rgid << '/' << egid << '/' << sgid
      << " groups";
  const char* separator = " ";
  for (gid_t group : supplementaryGroups()) {
    out << separator << group;
    separator = ",";
  }
  return out.str();
}

class PrivilegeChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // setresuid, setresgid and setgroups need root here. Each test makes its changes inside
    // inForkedChild, so this process keeps its own ids.
    if (geteuid() != 0) GTEST_SKIP() << "changing identities needs root";
  }
  // nobody on Debian.
  const IdentityTarget nobody{65534, 65534};
};

TEST_F(PrivilegeChangeTest, TemporaryChangeIsUndoneWithItsGroups) {
  const std::string result = inForkedChild([&] {
    setSupplementaryGroups({4, 27});
    PrivilegeChange change;
    // A temporary change with clearGroups: only the effective ids become 65534 while the real and
    // saved ones stay 0. Groups 4 and 27 are cleared before the change and put back on restore.
    change.changeIdentity(nobody, false, true);
    std::string text = identity() + (change.stored() ? " stored" : "") + "\n";
    change.restoreIdentity();
    return text + identity() + (change.stored() ? " stored" : "");
  });
  EXPECT_EQ(result,
            "uid 0/65534/0 gid 0/65534/0 groups stored\n"
            "uid 0/0/0 gid 0/0/0 groups 4,27");
}

TEST_F(PrivilegeChangeTest, TemporaryChangeKeepsGroupsUnlessAskedToClear) {
  const std::string result = inForkedChild([&] {
    setSupplementaryGroups({4});
    PrivilegeChange change;
    // Without clearGroups, group 4 stays in force while the effective ids are nobody's.
    change.changeIdentity(nobody, false, false);
    std::string text = identity() + "\n";
    change.restoreIdentity();
    return text + identity();
  });
  EXPECT_EQ(result, "uid 0/65534/0 gid 0/65534/0 groups 4\nuid 0/0/0 gid 0/0/0 groups 4");
}

TEST_F(PrivilegeChangeTest, RestoreWithoutStoredChangeIsAUsageErrorAndChangesNothing) {
  const std::string result = inForkedChild([&] {
    const std::string before = identity();
    PrivilegeChange change;
    try {
      // restoreIdentity throws before any system call, so the ids compared afterwards match those
      // from before.
      change.restoreIdentity();
      return std::string("no exception");
    } catch (const UsageError& e) {
      return std::string(e.what()) + (identity() == before ? "" : " changed");
    }
  });
  EXPECT_EQ(result, "Usage error: No previous privilege information stored");
}

TEST_F(PrivilegeChangeTest, PermanentChangePassesItsCheckAndRootIsGone) {
  const std::string result = inForkedChild([&] {
    PrivilegeChange change;
    change.changeIdentity(nobody, true, true);
    std::string text = identity() + (change.stored() ? " stored" : "");
    // All three ids are 65534, so both seteuid(0) and setegid(0) fail and tryRegainRoot answers
    // false.
    text += tryRegainRoot() ? " regained" : " not regained";
    try {
      // setresgid is tried first and fails with EPERM, number 1, which adds " 1" to the text.
      change.changeIdentity({0, 0}, false, false);
      text += " changed back";
    } catch (const OsError& e) {
      text += " " + std::to_string(e.errorNumber());
    }
    return text;
  });
  EXPECT_EQ(result, "uid 65534/65534/65534 gid 65534/65534/65534 groups not regained 1");
}

TEST_F(PrivilegeChangeTest, PermanentChangeThatCanBeUndoneFailsItsCheck) {
  const std::string result = inForkedChild([] {
    PrivilegeChange change;
    // Changing to root for good succeeds, but the check's seteuid(0) then succeeds too, so
    // changeIdentity throws. The expectation shows inForkedChild reporting that as "exception: "
    // followed by the message.
    change.changeIdentity({0, 0}, true, false);
    return std::string("no exception");
  });
  EXPECT_EQ(result, "exception: Permanent privilege change isn't permanent?!");
}

// Also when the group is root already: the user must come back too.
TEST_F(PrivilegeChangeTest, TryRegainRootAfterTemporaryChange) {
  // With the effective gid already 0, tryRegainRoot still calls seteuid(0), which works through
  // the saved uid 0. Both targets therefore end with effective uid 0.
  for (const IdentityTarget target : {nobody, IdentityTarget{nobody.uid, 0}}) {
    const std::string result = inForkedChild([&] {
      PrivilegeChange change;
      change.changeIdentity(target, false, false);
      const bool regained = tryRegainRoot();
      return std::string(regained ? "regained " : "not regained ") + std::to_string(geteuid());
    });
    EXPECT_EQ(result, "regained 0") << "from gid " << target.gid;
  }
}

TEST_F(PrivilegeChangeTest, UnprivilegedProcessCannotSetGroups) {
  const std::string result = inForkedChild([&] {
    PrivilegeChange change;
    change.changeIdentity(nobody, false, false);
    try {
      // After the temporary change the effective uid is 65534, and setgroups is refused with
      // EPERM. This is why clearing the groups must come before the user is dropped.
      setSupplementaryGroups({4});
      return std::string("set");
    } catch (const OsError& e) {
      return std::to_string(e.errorNumber());
    }
  });
  EXPECT_EQ(result, "1");
}

}  // namespace
}  // namespace zuv
