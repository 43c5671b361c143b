// account_arguments.h - the accounts that complete the arguments of the
// install routine and of the elevated run. Nothing here throws.
#pragma once

#include <string>
#include <vector>

#include "product/product_registry.h"

namespace zuv {

/// The account names that set-up settled on.
struct Accounts {
  std::string group;
  std::string user;
  std::string desktopUser;
};

/// Which of the account switches the user gave.
struct GivenAccounts {
  bool group = false;
  bool user = false;
  bool desktopUser = false;
};

/// Who receives the arguments.
enum class AccountsFor {
  /// The install routine: it gets the given switches through the pass-through
  /// arguments, except the desktop user.
  Routine,
  /// The elevated run: it gets the given switches in the installer's own
  /// arguments, which it parses again.
  ElevatedRun,
};

/// The arguments that name the resolved accounts the receiver does not get
/// otherwise: for kinds with service accounts "--user" and "--group" unless
/// given; for kind 0 "--desktop-user", to the routine when given, to the
/// elevated run when not given (so that it keeps the calling user, not root).
std::vector<std::string> accountArguments(ProductKind kind, const Accounts& resolved,
                                          GivenAccounts given, AccountsFor receiver);

}  // namespace zuv
