// setup.cpp - resolves the accounts and makes the path switches absolute.
#include <unistd.h>

#include <iostream>

#include "installer/caller_place.h"

#include "installer/root_installer.h"
#include "pal/proc/process_info.h"
#include "pal/text_domains.h"

namespace zuv {

bool RootInstaller::setup() {
  if (!resolveAccounts(defaultGroupName(productIdentity_), defaultUserName(productIdentity_),
                       accounts_))
    return false;
  // Under --info --json standard output carries the JSON alone.
  if (batch.isSet() && !jsonOnly())
    std::cout << installerText("Performing an unattended batch installation") << "\n";
  if (unpack_.isSet()) unpack_.getValue() = absolutePath(unpack_.getValue());
  // Like every path of the command line, a relative --tempdir is taken from
  // the directory the installer was started in.
  if (tempdir_.isSet()) tempdir_.getValue() = absolutePath(tempdir_.getValue());
  makeDirAbsolute();
  return checkCallerPlaces();
}

bool RootInstaller::checkCallerPlaces() {
  if (::geteuid() != 0) return true;
  const std::optional<uid_t> caller = proc::invokingAccount();
  if (!caller) return true;
  onBehalfOfAnother_ = true;
  const CallerAccount account = callerAccount(*caller);
  if (unpack_.isSet() && !checkCallerPlace(unpack_.getValue(), "--unpack", account)) return false;
  return !tempdir_.isSet() || checkCallerPlace(tempdir_.getValue(), "--tempdir", account);
}

}  // namespace zuv
