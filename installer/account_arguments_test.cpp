// account_arguments_test.cpp - the accounts each receiver gets, for each kind of product.
#include "installer/account_arguments.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

using Arguments = std::vector<std::string>;

// Each case exercises one branch of accountArguments: whether the kind has service accounts, which
// of user and group were given, and, for kind 0 only, the receiver-dependent desktop-user rule.
// The expected vectors fix the order as user, group, then desktop user, which matches the
// insertion order in accountArguments.
TEST(AccountArgumentsTest, ByKindGivenSwitchesAndReceiver) {
  const Accounts resolved{"zgroup", "zuser", "alice"};
  const Arguments both{"--user", "zuser", "--group", "zgroup"};
  // Kind 0 expects this when the desktop user is passed on: to the routine when it was given, and
  // to the elevated run when it was not.
  const Arguments bothAndDesktop{"--user", "zuser", "--group", "zgroup", "--desktop-user", "alice"};
  struct Case {
    const char* name;
    ProductKind kind;
    GivenAccounts given;
    AccountsFor receiver;
    Arguments expected;
  };
  // For example, with kind 0, ElevatedRun and desktopUser not given, passDesktopUser is !false,
  // which is true. So "--desktop-user" is appended after the user and group pairs, giving
  // bothAndDesktop.
  const Case cases[] = {
      {"kind 6 has no accounts (routine)", 6, {}, AccountsFor::Routine, {}},
      {"kind 6 has no accounts (elevated run)", 6, {}, AccountsFor::ElevatedRun, {}},
      {"kind 1, nothing given (routine)", 1, {}, AccountsFor::Routine, both},
      {"kind 1, nothing given (elevated run)", 1, {}, AccountsFor::ElevatedRun, both},
      {"kind 1, user given", 1, {.user = true}, AccountsFor::Routine, {"--group", "zgroup"}},
      {"kind 1, group given", 1, {.group = true}, AccountsFor::ElevatedRun, {"--user", "zuser"}},
      {"kind 1, both given", 1, {true, true, false}, AccountsFor::Routine, {}},
      {"kind 0, routine without desktop user", 0, {}, AccountsFor::Routine, both},
      {"kind 0, routine with desktop user", 0, {.desktopUser = true}, AccountsFor::Routine,
       bothAndDesktop},
      // The elevated run would otherwise take root as the calling user.
      {"kind 0, elevated run without desktop user", 0, {}, AccountsFor::ElevatedRun,
       bothAndDesktop},
      // Given, it is in the installer's own arguments already.
      {"kind 0, elevated run with desktop user", 0, {.desktopUser = true},
       AccountsFor::ElevatedRun, both},
  };
  for (const Case& c : cases) {
    // Tags any failure from the EXPECT_EQ below with the name of the current case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(accountArguments(c.kind, resolved, c.given, c.receiver), c.expected);
  }
}

}  // namespace
}  // namespace zuv
