// account_arguments.cpp - one order for the account arguments of both receivers.
#include "installer/account_arguments.h"

namespace zuv {

std::vector<std::string> accountArguments(ProductKind kind, const Accounts& resolved,
                                          GivenAccounts given, AccountsFor receiver) {
  std::vector<std::string> arguments;
  if (hasServiceAccounts(kind)) {
    if (!given.user) arguments.insert(arguments.end(), {"--user", resolved.user});
    if (!given.group) arguments.insert(arguments.end(), {"--group", resolved.group});
  }
  // A given desktop user reaches the elevated run in its own arguments; a
  // second copy would make its parser reject the command line.
  const bool passDesktopUser =
      receiver == AccountsFor::Routine ? given.desktopUser : !given.desktopUser;
  if (kind == 0 && passDesktopUser)
    arguments.insert(arguments.end(), {"--desktop-user", resolved.desktopUser});
  return arguments;
}

}  // namespace zuv
