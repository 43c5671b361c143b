// installer_switches_test.cpp - registration rules and the pass-through order.
#include "pal/error.h"
#include "installer/installer_switches.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "pal/fs/fs_ops.h"

namespace zuv {
namespace {

/// Owns the parser; a base so that it exists before the switches register.
struct ParserHolder {
  // Turning off the parser's own exception handling makes a parse error throw TCLAP::ArgException
  // out of parse() instead of being printed by the parser, which is what accepted() and the misuse
  // test rely on.
  ParserHolder() { cmdLine_.setExceptionHandling(false); }
  // The delimiter ' ' lets a flag and its value share one element, and the final true is TCLAP's
  // switch for adding --help and --version.
  TCLAP::CmdLine cmdLine_{"test", ' ', "1", true};
};

/// Parses `args` with the switches of a product of `kind`; parse errors throw.
class Parsed : private ParserHolder, public InstallerSwitches {
 public:
  // ParserHolder is the first base, so cmdLine_ is fully built when the InstallerSwitches
  // constructor adds the common switches to it.
  explicit Parsed(ProductKind kind) : InstallerSwitches(cmdLine_, kind) {}
  void parse(std::vector<std::string> args) {
    // Account switches are registered here, so each Parsed object may be parsed only once; a
    // second call would register --group and --user again and throw a name clash.
    registerAccountSwitches();
    // TCLAP takes the first element as the program name, so the test arguments can start directly
    // with switches.
    args.insert(args.begin(), "installer");
    cmdLine_.parse(args);
  }
  // Both defaults are "zuv", so a given "zuv" group or user is taken without a lookup, which the
  // second resolve case depends on.
  bool resolve(Accounts& accounts) const { return resolveAccounts("zuv", "zuv", accounts); }
  std::vector<std::string> passedOn() const {
    std::vector<std::string> arguments;
    appendTo(arguments);
    return arguments;
  }
};

std::vector<std::string> passOn(ProductKind kind, std::vector<std::string> args) {
  Parsed parsed(kind);
  parsed.parse(std::move(args));
  return parsed.passedOn();
}

// A failed registration (SpecificationException) is also an ArgException, so it too counts as not
// accepted here.
bool accepted(ProductKind kind, std::vector<std::string> args) {
  Parsed parsed(kind);
  try {
    parsed.parse(std::move(args));
    return true;
  } catch (const TCLAP::ArgException&) {
    return false;
  }
}

// The output follows the install routine's order, not the command line: "-v ... -b" comes back as
// --batch before --verbose, and -g before -u comes back as --user before --group.
TEST(InstallerSwitches, PassThroughOrderIsFixed) {
  EXPECT_EQ(passOn(6, {"-v", "--dir", "/opt/x", "-b"}),
            (std::vector<std::string>{"--batch", "--verbose", "--dir", "/opt/x"}));
  EXPECT_EQ(passOn(1, {"--check-compatible", "-g", "grp", "--relaxed", "-u", "usr", "-s",
                       "--compatibility", "--no-progress", "--keep-running", "-n"}),
            (std::vector<std::string>{"--keep-running", "--start-daemons", "--user", "usr",
                                      "--group", "grp", "--no-progress", "--compatibility",
                                      "--relaxed", "--check-compatible"}));
  // For kind 0 a given desktop user yields no pass-through argument at all.
  EXPECT_EQ(passOn(0, {"-D", "someone"}), std::vector<std::string>{});
}

TEST(InstallerSwitches, AccountSwitchesFollowTheProductKind) {
  struct Case {
    ProductKind kind;
    bool accounts;
    bool desktop;
  };
  // Only kinds 0, 1, 4 and 9 accept --user and -g, and only kind 0 accepts --desktop-user; every
  // kind accepts --batch and --nobackup.
  const Case cases[] = {{0, true, true},   {1, true, false},  {4, true, false},
                        {5, false, false}, {6, false, false}, {9, true, false},
                        {10, false, false}, {11, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    EXPECT_EQ(accepted(c.kind, {"--user", "x"}), c.accounts);
    EXPECT_EQ(accepted(c.kind, {"-g", "x"}), c.accounts);
    EXPECT_EQ(accepted(c.kind, {"--desktop-user", "x"}), c.desktop);
    EXPECT_TRUE(accepted(c.kind, {"--batch", "--nobackup"}));
  }
}

TEST(InstallerSwitches, ParserRejectsMisuse) {
  // An unknown switch, a value switch without its value and a value switch given twice are each
  // rejected.
  EXPECT_FALSE(accepted(6, {"--frobnicate"}));
  EXPECT_FALSE(accepted(6, {"--dir"}));
  EXPECT_FALSE(accepted(6, {"--dir", "/a", "--dir", "/b"}));
}

TEST(InstallerSwitches, SetUpResolvesAccountsOrNamesTheUnknownOne) {
  struct Case {
    ProductKind kind;
    std::vector<std::string> args;
    bool ok;
    std::string group, user, desktopUser, message;
  };
  // Only as root does the test know the calling user's name; otherwise me stays empty and the
  // desktop user is not compared.
  const std::string me = getuid() == 0 ? "root" : "";
  const std::string localOnly =
      "Only local accounts (/etc/passwd and /etc/group) are looked up; an account that only LDAP, "
      "NIS or another name service knows is not found.\n";
  const Case cases[] = {
      {6, {}, true, "zuv", "zuv", me, ""},
      {1, {"--group", "zuv", "--user", "zuv"}, true, "zuv", "zuv", me, ""},  // defaults: no lookup
      {1, {"-g", "root", "-u", "root"}, true, "root", "root", me, ""},
      {1, {"--user", "no_such_user_zz"}, false, "", "", "",
       "The selected user 'no_such_user_zz' is not known in the system\n" + localOnly},
      {1, {"--group", "no_such_group_zz", "--user", "no_such_user_zz"}, false, "", "", "",
       "The selected group 'no_such_group_zz' is not known in the system\n" + localOnly},
      {0, {"--desktop-user", "root"}, true, "zuv", "zuv", "root", ""},
      {0, {"-D", "no_such_user_zz"}, false, "", "", "",
       "The selected desktop user 'no_such_user_zz' is not known in the system\n" + localOnly},
  };
  for (const Case& c : cases) {
    // &c - cases is the index of the current case in the table.
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " case " + std::to_string(&c - cases));
    Parsed parsed(c.kind);
    parsed.parse(c.args);
    Accounts accounts;
    // Standard error is captured around resolve alone, so each message compares exactly, including
    // its trailing note.
    testing::internal::CaptureStderr();
    const bool ok = parsed.resolve(accounts);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    ASSERT_EQ(ok, c.ok);
    // On failure the contents of accounts are not checked. With both group and user unknown, only
    // the group is named, so the group is checked first and the check stops there.
    if (!ok) continue;
    EXPECT_EQ(accounts.group, c.group);
    EXPECT_EQ(accounts.user, c.user);
    if (!me.empty()) {
      EXPECT_EQ(accounts.desktopUser, c.desktopUser);
    }
  }
}

// A caller whose uid the account files do not know is passed on by number.
TEST(InstallerSwitches, UnknownCallerIsNamedByItsId) {
  // Only root can change its uid. EXPECT_EXIT runs the block in a child process, so the changed
  // uid never reaches the test process.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to change the uid";
  EXPECT_EXIT(
      {
        if (setgid(2000123) != 0 || setuid(2000123) != 0) _exit(2);
        Parsed parsed(0);
        parsed.parse({});
        Accounts accounts;
        _exit(parsed.resolve(accounts) && accounts.desktopUser == "2000123" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(InstallerSwitches, PathsBecomeAbsolute) {
  const std::string start = fs::currentDir();
  // Relative cases resolve against /tmp. The start directory is restored at the end, since EXPECT
  // failures do not leave the test early.
  fs::changeDir("/tmp");
  // Worked results: "rel/x/" becomes "/tmp/rel/x", "." becomes "/tmp", "../x" becomes "/x",
  // doubled slashes collapse, and a lone "/" stays.
  const std::pair<const char*, const char*> cases[] = {
      {"rel/x/", "/tmp/rel/x"}, {"/", "/"},   {"/opt//a/./b/../c///", "/opt/a/./b/../c"},
      {".", "/tmp"},            {"../x", "/x"}, {"/opt/x", "/opt/x"},
  };
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(InstallerSwitches::absolutePath(given), expected) << given;
  Parsed parsed(6);
  parsed.parse({"--dir", "a/b/"});
  parsed.makeDirAbsolute();
  // The value that makeDirAbsolute() stored is the one appendTo() passes on.
  EXPECT_EQ(parsed.passedOn(), (std::vector<std::string>{"--dir", "/tmp/a/b"}));
  fs::changeDir(start);
}

}  // namespace
}  // namespace zuv
