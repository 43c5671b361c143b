// accounts_test.cpp - the shadow utilities: real ones on throw-away accounts
// as root, stand-ins for the tool lookup and the gpasswd probe.
#include "linuxinfo/accounts.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "linuxinfo/test_tree.h"
#include "pal/error.h"
#include "pal/proc/test_platform.h"
#include "pal/users.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

// Names unique to this test process; whatever of them exists at the end is
// deleted again, also after a failed assertion.
class ThrowAwayAccounts {
 public:
  // Each name is "zuvt", the process id and the role, e.g. pid 4242 and role "svc" give
  // "zuvt4242svc". It is recorded for cleanup before any account is made.
  std::string name(const std::string& role) {
    names_.push_back("zuvt" + std::to_string(::getpid()) + role);
    return names_.back();
  }
  // A name may end up as a user, a group or both, so userdel and groupdel both run for every
  // recorded name. The shell discards their complaints about accounts that do not exist.
  ~ThrowAwayAccounts() {
    for (const std::string& n : names_) {
      const std::string command = "userdel " + n + " 2>/dev/null; groupdel " + n + " 2>/dev/null";
      // system() is negative only when the shell itself could not be run; failures of the two
      // commands are ignored.
      if (::system(command.c_str()) < 0) perror("system");
    }
  }

 private:
  std::vector<std::string> names_;
};

class RealAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "account administration needs root";
  }
  // accounts is destroyed after each test, so every recorded name is cleaned up even after a skip
  // or a failure.
  ThrowAwayAccounts accounts;
};

TEST_F(RealAccountsTest, SystemUserInItsGroupJoinsAnotherGroupAndIsRemoved) {
  const std::string user = accounts.name("svc");
  const std::string other = accounts.name("oth");
  addGroup(user);
  addGroup(other);
  // The group named after the user already exists, so addUser passes -g user, which is why
  // groupName equals user below.
  addUser(user, true);

  UserInfo info;
  lookupUser(info, user, true);
  EXPECT_EQ(info.groupName, user);
  EXPECT_EQ(info.home, "/");
  EXPECT_EQ(info.shell, "/bin/false");
  // -r asks useradd for a system account, whose uid the test expects below 1000.
  EXPECT_LT(info.uid, 1000) << "a system account";

  addUserToGroup(user, other);
  EXPECT_EQ(GroupInfo(other).members, std::set<std::string>{user});

  deleteUser(user);
  EXPECT_FALSE(userExists(user));
  deleteGroup(other);
  EXPECT_FALSE(groupExists(other));
  // userdel may have taken the user's own group along (USERGROUPS_ENAB).
  if (groupExists(user)) deleteGroup(user);
  EXPECT_FALSE(groupExists(user));
}

TEST_F(RealAccountsTest, OrdinaryUserAndTheToolsErrors) {
  const std::string user = accounts.name("usr");
  // No group of this name exists yet, so no -g is passed and useradd makes the user's group
  // itself.
  addUser(user, false);
  UserInfo info;
  lookupUser(info, user, true);
  EXPECT_GE(info.uid, 1000) << "an ordinary account";

  try {
    addUser(user, false);
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    const std::string text = e.what();
    // useradd made a group of the user's name, which is now the primary group.
    EXPECT_EQ(text.rfind("'/usr/sbin/useradd -g " + user + " " + user + "' failed (9):\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("already exists"), std::string::npos) << text;
  }
  deleteUser(user);
  try {
    // The user is already gone, so userdel fails and must exit with code 6.
    deleteUser(user);
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("'/usr/sbin/userdel " + user + "' failed (6):", 0), 0u) << e.what();
  }
}

// Stand-ins in PATH that record their name and arguments in <tree>/calls;
// the usual paths are below the tree, where nothing is unless a test puts it there.
class StandInAccountsTest : public ::testing::Test {
 protected:
  void standIn(const std::string& relative, const std::string& extra = "") {
    tree.writeFile(relative,
                   "#!/bin/sh\necho \"$(basename \"$0\") $*\" >>" + tree.path("calls") + "\n" + extra + "\n", 0755);
  }
  std::string calls() const { return testing::readFile(tree.path("calls")); }

  TempTree tree;
  ScopedEnv path{"PATH", tree.path("bin") + ":/usr/bin:/bin"};
};

TEST_F(StandInAccountsTest, CommandLines) {
  for (const char* tool : {"groupadd", "groupdel", "useradd", "userdel"}) standIn(std::string("bin/") + tool);
  const std::string root = tree.path();
  addGroup("g1", root);
  deleteGroup("g1", root);
  deleteUser("u1", root);
  // "daemon" has a group of its name on every Debian system; the other does not.
  addUser("daemon", true, root);
  // Same name without system: only the -r -d / -s /bin/false part drops out.
  addUser("daemon", false, root);
  addUser("zuv-nosuchgroup", true, root);
  addUser("zuv-nosuchgroup", false, root);
  EXPECT_EQ(calls(),
            "groupadd g1\n"
            "groupdel g1\n"
            "userdel u1\n"
            "useradd -r -d / -s /bin/false -g daemon daemon\n"
            "useradd -g daemon daemon\n"
            "useradd -r -d / -s /bin/false zuv-nosuchgroup\n"
            "useradd zuv-nosuchgroup\n");
}

TEST_F(StandInAccountsTest, UsualPathWinsOverPath) {
  standIn("bin/groupadd");
  // This script records "usual" instead of its name, so the expectation shows which of the two
  // copies ran.
  tree.writeFile("usr/sbin/groupadd", "#!/bin/sh\necho \"usual $*\" >>" + tree.path("calls") + "\n", 0755);
  addGroup("g1", tree.path());
  EXPECT_EQ(calls(), "usual g1\n");
}

TEST_F(StandInAccountsTest, GpasswdProbeChoosesTheMemberTool) {
  standIn("bin/groupmod");
  // Exit 0 on --version selects groupmod -A.
  standIn("bin/gpasswd", "if [ \"$1\" = --version ]; then exit 0; fi");
  addUserToGroup("u1", "g1", tree.path());
  EXPECT_EQ(calls(), "gpasswd --version\ngroupmod -A u1 g1\n");

  // The record is removed between the two halves so that the second expectation sees only the
  // second run.
  std::filesystem::remove(tree.path("calls"));
  standIn("bin/gpasswd", "if [ \"$1\" = --version ]; then exit 2; fi");
  addUserToGroup("u1", "g1", tree.path());
  EXPECT_EQ(calls(), "gpasswd --version\ngpasswd -a u1 g1\n");
}

TEST_F(StandInAccountsTest, MissingToolsThrowBeforeAnythingRuns) {
  // With PATH pointing at an empty directory and nothing at the usual paths below the root, every
  // lookup fails.
  ScopedEnv emptyPath("PATH", tree.makeDir("empty"));
  struct Case {
    std::function<void()> call;
    const char* tool;
  };
  const std::string root = tree.path();
  const Case cases[] = {
      {[&] { addGroup("g", root); }, "groupadd"},
      {[&] { deleteGroup("g", root); }, "groupdel"},
      {[&] { addUser("u", true, root); }, "useradd"},
      {[&] { deleteUser("u", root); }, "userdel"},
      {[&] { addUserToGroup("u", "g", root); }, "gpasswd"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.tool << ": no exception";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Couldn't find the '") + c.tool + "' program");
    }
  }
  // groupmod alone does not do: gpasswd must be there for the probe.
  standIn("usr/sbin/groupmod");
  EXPECT_THROW(addUserToGroup("u", "g", root), RuntimeError);
  // Nothing was recorded, so no tool started before the exceptions were thrown.
  EXPECT_EQ(calls(), "");
}

TEST_F(StandInAccountsTest, NamesThatReadAsOptionsAreRefused) {
  for (const char* tool : {"groupadd", "groupdel", "useradd", "userdel", "gpasswd", "groupmod"})
    standIn(std::string("bin/") + tool);
  const std::string root = tree.path();
  const std::function<void()> calls[] = {
      [&] { addGroup("-ofoo", root); },          [&] { deleteGroup("", root); },
      [&] { deleteUser("--help", root); },       [&] { addUser("-p", true, root); },
      [&] { addUserToGroup("u", "-g", root); }, [&] { addUserToGroup("-R", "g", root); },
  };
  for (const auto& call : calls) EXPECT_THROW(call(), UsageError);
  // this-> is needed because the local array named calls hides the member function.
  EXPECT_EQ(this->calls(), "");
}

TEST_F(StandInAccountsTest, FailingToolReportsItsErrorOutput) {
  standIn("bin/groupadd", "echo \"groupadd: group '$1' already exists\" >&2; exit 9");
  try {
    addGroup("g1", tree.path());
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()),
              "'" + tree.path("bin/groupadd") + " g1' failed (9):\n\ngroupadd: group 'g1' already exists");
  }
}

}  // namespace
}  // namespace zuv
