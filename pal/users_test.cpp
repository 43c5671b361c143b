// users_test.cpp - user and group lookups against the real databases and
// against fixture databases bind-mounted in a private mount namespace.
#include "pal/users.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

// A uid and gid that no database here knows.
constexpr uid_t kUnknownId = 2000123;

class UsersTest : public ::testing::Test {
 protected:
  // Setting the C locale on every test keeps the texts from palText in the untranslated form the
  // tests compare against.
  void SetUp() override { setlocale(LC_ALL, "C"); }
};

// The test runs against the host's real files and relies on a root user with uid 0, gid 0 and home
// /root, and on a root group.
TEST_F(UsersTest, LookupRootByNameAndUid) {
  UserInfo byName;
  lookupUser(byName, "root", true);
  EXPECT_EQ(byName.uid, 0);
  EXPECT_EQ(byName.gid, 0);
  EXPECT_EQ(byName.name, "root");
  EXPECT_EQ(byName.groupName, "root");
  EXPECT_EQ(byName.home, "/root");
  EXPECT_FALSE(byName.shell.empty());

  UserInfo byUid;
  lookupUser(byUid, uid_t(0), true);
  EXPECT_EQ(byUid.name, "root");
  EXPECT_EQ(byUid.gid, 0);
  EXPECT_EQ(byUid.home, byName.home);
  EXPECT_EQ(byUid.shell, byName.shell);
}

// With takeGid false the record keeps gid -1. completeGroupName then returns before any group
// lookup and leaves groupName cleared. Setting gid 0 by hand is enough to get "root".
TEST_F(UsersTest, GidIsTakenOnlyWhenAsked) {
  UserInfo user;
  user.gid = -1;
  lookupUser(user, "root", false);
  EXPECT_EQ(user.uid, 0);
  EXPECT_EQ(user.gid, -1);
  EXPECT_EQ(user.groupName, "");  // no gid, no group to name

  user.gid = 0;
  lookupUser(user, "root", false);
  EXPECT_EQ(user.groupName, "root");
}

// Both overloads report a missing user with the same RuntimeError text.
TEST_F(UsersTest, UnknownUserThrowsNoSuchUser) {
  UserInfo user;
  try {
    lookupUser(user, "zuv-no-such-user", true);
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "No such user");
  }
  try {
    lookupUser(user, kUnknownId, true);
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "No such user");
  }
}

TEST_F(UsersTest, ExistenceTests) {
  EXPECT_TRUE(userExists("root"));
  EXPECT_FALSE(userExists("zuv-no-such-user"));
  // The matcher compares the name against each entry's pw_name, and no entry has an empty name, so
  // the result is false rather than an exception.
  EXPECT_FALSE(userExists(""));
  EXPECT_TRUE(groupExists("root"));
  EXPECT_FALSE(groupExists("zuv-no-such-group"));
}

TEST_F(UsersTest, GroupLookupByNameAndGid) {
  GroupInfo byName("root");
  EXPECT_EQ(byName.gid, 0);
  GroupInfo byGid(gid_t(0));
  EXPECT_EQ(byGid.name, "root");

  // The same record can be pointed at another group.
  GroupInfo daemon("daemon");
  // The by-gid overload clears the name first. Without that, lookupGroup(GroupInfo&) would search
  // by the old name "daemon", because a non-empty name takes precedence.
  lookupGroup(daemon, gid_t(0));
  EXPECT_EQ(daemon.name, "root");
  // The by-name overload resets gid to -1 first. The test assumes the host has a daemon group
  // whose gid is not 0.
  lookupGroup(daemon, "daemon");
  EXPECT_NE(daemon.gid, 0);

  try {
    GroupInfo missing("zuv-no-such-group");
    FAIL() << "no exception";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "no matching group");
  }
  EXPECT_THROW(GroupInfo{gid_t(kUnknownId)}, RuntimeError);
}

TEST_F(UsersTest, PrintedForms) {
  UserInfo user;
  user.uid = 1000;
  user.gid = 100;
  user.name = "anna";
  user.groupName = "users";
  user.home = "/home/anna";
  user.shell = "/bin/sh";
  std::ostringstream userText;
  userText << user;
  EXPECT_EQ(userText.str(), "User: anna (1000)\nGroup: users (100)\nHome: /home/anna\nShell: /bin/sh\n");

  GroupInfo group;
  group.name = "staff";
  group.gid = 50;
  std::ostringstream plain;
  plain << group;
  EXPECT_EQ(plain.str(), "Group: staff (50)");
  // members is a std::set, so printing is sorted regardless of insertion order. The reverse order
  // here shows that.
  group.members = {"zoe", "bob"};
  std::ostringstream withMembers;
  withMembers << group;
  EXPECT_EQ(withMembers.str(), "Group: staff (50)\nMembers:\n- bob\n- zoe");
}

TEST_F(UsersTest, ProcessUsersMatchTheIds) {
  UserInfo real = realUser();
  EXPECT_EQ(real.uid, static_cast<int32_t>(getuid()));
  EXPECT_EQ(real.gid, static_cast<int32_t>(getgid()));
  UserInfo effective = effectiveUser();
  EXPECT_EQ(effective.uid, static_cast<int32_t>(geteuid()));
  // This assumes the test runs under an effective uid that has a passwd entry.
  EXPECT_FALSE(effective.name.empty());
  // The reference points to a single static string, so every call returns the same address.
  EXPECT_EQ(&loginName(), &loginName());
}

// Runs `check` in a forked child whose /etc/passwd and /etc/group (and
// /etc/nsswitch.conf, when written) are the given texts (bind mounts in a
// private mount namespace). The child exits 0
// when `check` returns true and prints what it returned otherwise.
class FixtureDatabases : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    // unshare(CLONE_NEWNS) and the mounts need root, so the test is skipped otherwise. dir_ is
    // made only after this check, so skipped tests create no directory.
    if (geteuid() != 0) GTEST_SKIP() << "needs root for mount namespaces";
    dir_.emplace();
  }

  void write(const std::string& name, const std::string& text) { dir_->writeFile(name, text); }

  // Called inside EXPECT_EXIT: never returns.
  [[noreturn]] void inChild(const std::function<std::string()>& check) {
    // Making / recursively private stops the bind mounts from propagating into the host's
    // namespace. nsswitch.conf is mounted only when the test wrote one. Set-up failure exits 2,
    // which keeps it apart from a failed check (exit 1).
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(dir_->path("passwd").c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0 ||
        mount(dir_->path("group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0 ||
        (access(dir_->path("nsswitch.conf").c_str(), F_OK) == 0 &&
         mount(dir_->path("nsswitch.conf").c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0)) {
      perror("namespace set-up");
      _exit(2);
    }
    std::string failure;
    try {
      // An exception from check becomes failure text, so the forked child still ends through _exit
      // with a message.
      failure = check();
    } catch (const std::exception& e) {
      failure = std::string("exception: ") + e.what();
    }
    if (!failure.empty()) {
      fprintf(stderr, "%s\n", failure.c_str());
      _exit(1);
    }
    // _exit skips the atexit handlers and static destructors of this forked copy of the test
    // process.
    _exit(0);
  }

  std::optional<testing::ScopedTempDir> dir_;  // made only where the test runs
};

// The group line of 200 members and the 5000-character gecos exceed the starting buffers of 128
// and 2048 bytes. lookupEntry must therefore double on ERANGE and re-read the same entry; the
// passwd buffer needs at least two doublings, to 8192.
TEST_F(FixtureDatabases, LargeEntriesAreReadCompletely) {
  std::string members;
  for (int i = 0; i < 200; ++i) members += (i ? "," : "") + std::string("member") + std::to_string(i);
  std::string gecos(5000, 'g');
  write("passwd",
        "root:x:0:0:root:/root:/bin/sh\n"
        "big:x:4100:4100:" + gecos + ":/home/big:/bin/bash\n");
  write("group", "root:x:0:\ncrowd:x:4100:" + members + "\n");
  EXPECT_EXIT(inChild([] {
                GroupInfo crowd("crowd");
                if (crowd.members.size() != 200) return std::string("members: ") + std::to_string(crowd.members.size());
                // member199 is last on the line, so it would be the first to go if the line were
                // cut short.
                if (!crowd.members.count("member199")) return std::string("last member missing");
                UserInfo big;
                lookupUser(big, "big", true);
                // groupName "crowd" shows the follow-up group lookup by gid 4100 after the user
                // was found.
                if (big.home != "/home/big" || big.groupName != "crowd") return "user: " + big.home + " " + big.groupName;
                return std::string();
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(FixtureDatabases, MissingEntriesKeepTheNumericIds) {
  write("passwd",
        "root:x:0:0:root:/root:/bin/sh\n"
        "orphan:x:4200:4299::/home/orphan:/bin/sh\n");
  write("group", "root:x:0:\n");
  EXPECT_EXIT(inChild([] {
                // A user whose primary group has no entry is still found.
                UserInfo orphan;
                lookupUser(orphan, "orphan", true);
                // Gid 4299 has no group entry, yet the user is found with the gid kept and
                // groupName empty.
                if (orphan.uid != 4200 || orphan.gid != 4299 || !orphan.groupName.empty())
                  return std::string("orphan lookup");
                // A process running under ids without entries still reports them.
                if (setegid(kUnknownId) != 0 || seteuid(kUnknownId) != 0) return std::string("seteuid");
                // The gid is changed first, because once the effective uid is no longer 0 the
                // child could not change it. effectiveUser() then finds no entry for kUnknownId
                // and keeps both ids with an empty name.
                UserInfo effective = effectiveUser();
                if (effective.uid != int32_t(kUnknownId) || effective.gid != int32_t(kUnknownId) ||
                    !effective.name.empty())
                  return std::string("effective user");
                UserInfo real = realUser();
                // Only the effective ids changed, so the real uid is still 0 and resolves to root
                // in the fixture.
                if (real.uid != 0 || real.name != "root") return std::string("real user");
                return std::string();
              }),
              ::testing::ExitedWithCode(0), "");
}

// A root whose /etc holds a passwd file and nothing else: users are found,
// groups are not, and nothing is reported as a failure of the database.
TEST_F(FixtureDatabases, MissingGroupFileMeansNoGroups) {
  write("passwd", "root:x:0:0:root:/root:/bin/sh\n");
  const std::string passwd = dir_->path("passwd");
  // This set-up hides all of /etc under a tmpfs and creates an empty /etc/passwd only as the
  // bind-mount target, so /etc/group does not exist. lookupEntry treats ENOENT as "no entries".
  EXPECT_EXIT(
      {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/etc", "tmpfs", 0, nullptr) != 0 ||
            close(open("/etc/passwd", O_CREAT | O_WRONLY, 0644)) != 0 ||
            mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) {
          perror("namespace set-up");
          _exit(2);
        }
        UserInfo root;
        lookupUser(root, 0u, true);
        if (root.name != "root" || !root.groupName.empty()) _exit(3);
        try {
          GroupInfo none("root");
          _exit(4);
        } catch (const RuntimeError& e) {
          // The distinct exit codes 3, 4 and 5 tell which check failed.
          _exit(std::string(e.what()) == "no matching group" ? 0 : 5);
        }
      },
      ::testing::ExitedWithCode(0), "");
}

// Only the local files are read, whatever nsswitch.conf names: here it names
// a module that does not exist, before and instead of "files".
TEST_F(FixtureDatabases, OnlyTheLocalFilesAreConsulted) {
  write("passwd", "root:x:0:0:root:/root:/bin/sh\nlocal:x:4300:4300::/home/local:/bin/sh\n");
  write("group", "root:x:0:\nlocalgrp:x:4300:local\n");
  // The lookups read the bind-mounted files themselves, so this configuration, which names only a
  // service that does not exist, has no effect on them.
  write("nsswitch.conf", "passwd: nosuchservice\ngroup: nosuchservice [NOTFOUND=return]\n");
  EXPECT_EXIT(inChild([] {
                UserInfo local;
                lookupUser(local, "local", true);
                if (local.uid != 4300 || local.groupName != "localgrp") return std::string("local user");
                if (GroupInfo("localgrp").members.count("local") != 1) return std::string("local group");
                try {
                  UserInfo remote;
                  // No fixture file has this account, so only "No such user" is acceptable; any
                  // other message is returned as the failure.
                  lookupUser(remote, "ldapuser", true);
                  return std::string("an account outside the files was found");
                } catch (const RuntimeError& e) {
                  if (std::string(e.what()) != "No such user") return std::string(e.what());
                }
                return std::string();
              }),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zuv
