// setup.cpp - resolves the accounts and makes the path switches absolute.
#include <iostream>

#include "installer/root_installer.h"
#include "pal/fs/path.h"
#include "pal/text_domains.h"

namespace zuv {

bool RootInstaller::setup() {
  if (!resolveAccounts(defaultGroupName(productIdentity_), defaultUserName(productIdentity_),
                       accounts_))
    return false;
  if (batch.isSet()) std::cout << installerText("Performing an unattended batch installation") << "\n";
  if (unpack_.isSet()) unpack_.getValue() = absolutePath(unpack_.getValue());
  // A relative --tempdir lies below the directory that the run makes current.
  std::string& tempdir = tempdir_.getValue();
  if (tempdir_.isSet() && !tempdir.empty())
    tempdir = absolutePath(fs::isAbsolute(tempdir) ? tempdir : std::string(kDirStackBase) + "/" + tempdir);
  makeDirAbsolute();
  return true;
}

}  // namespace zuv
