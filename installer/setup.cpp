// setup.cpp - resolves the accounts and makes the path switches absolute.
#include <iostream>

#include "installer/root_installer.h"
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
  return true;
}

}  // namespace zuv
