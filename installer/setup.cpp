// setup.cpp - resolves the accounts and makes the path switches absolute.
#include <unistd.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "pal/error.h"
#include "installer/root_installer.h"
#include "installer/texts.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"
#include "pal/users.h"

namespace zuv {

namespace {
void reportUnknown(const char* message, const std::string& name) {
  StyleScope style(errorStyle);
  std::cerr << format(tr(message), name.c_str()) << "\n";
}

/// Trailing slashes removed (a lone "/" stays), then absolute and normalised.
void makeAbsolute(TCLAP::ValueArg<std::string>& path) {
  std::string value = path.getValue();
  value = fs::stripTrailingSlashes(value);
  path.getValue() = fs::expandPath(value);
}
}  // namespace

bool RootInstaller::resolveAccount(TCLAP::ValueArg<std::string>& given,
                                   const std::string& defaultName, bool isGroup,
                                   std::string& resolved) {
  if (!given.isSet() || given.getValue() == defaultName) {
    resolved = defaultName;
    return true;
  }
  try {
    if (isGroup) {
      GroupInfo group(given.getValue());
    } else {
      UserInfo user;
      lookupUser(user, given.getValue(), true);
    }
  } catch (const Exception&) {
    reportUnknown(isGroup ? "The selected group '%s' is not known in the system"
                          : "The selected user '%s' is not known in the system",
                  given.getValue());
    return false;
  }
  resolved = given.getValue();
  return true;
}

bool RootInstaller::resolveDesktopUser() {
  UserInfo user;
  if (!desktopUser.isSet()) {
    lookupUser(user, getuid(), true);
    resolvedDesktopUser_ = user.name;
    return true;
  }
  try {
    lookupUser(user, desktopUser.getValue(), true);
  } catch (const Exception&) {
    reportUnknown("The selected desktop user '%s' is not known in the system",
                  desktopUser.getValue());
    return false;
  }
  resolvedDesktopUser_ = desktopUser.getValue();
  return true;
}

bool RootInstaller::setup() {
  if (!resolveAccount(group, defaultGroupName(productIdentity_), true, resolvedGroup_))
    return false;
  if (!resolveAccount(user, defaultUserName(productIdentity_), false, resolvedUser_)) return false;
  if (!resolveDesktopUser()) return false;
  if (batch.isSet()) std::cout << tr("Performing an unattended batch installation") << "\n";
  if (unpack_.isSet()) makeAbsolute(unpack_);
  if (dir.isSet()) makeAbsolute(dir);
  return true;
}

}  // namespace zuv
