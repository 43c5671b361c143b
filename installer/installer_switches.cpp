// installer_switches.cpp - creation, registration and pass-through of the switches.
#include "installer/installer_switches.h"

#include <unistd.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"
#include "pal/text_domains.h"
#include "pal/users.h"

namespace zuv {

namespace {
// Every switch starts unset with the default false; the description is a translation key, resolved
// now at construction.
TCLAP::SwitchArg makeSwitch(const char* flag, const char* name, const char* description) {
  return TCLAP::SwitchArg(flag, name, installerText(description), false);
}
/// `description` is a key; `valueName` comes translated.
TCLAP::ValueArg<std::string> makeValue(const char* flag, const char* name, const char* description,
                                       const char* valueName) {
  // The value is not required and defaults to empty; valueName is what the help shows as the
  // value's placeholder.
  return TCLAP::ValueArg<std::string>(flag, name, installerText(description), false, "",
                                      valueName);
}
}  // namespace

// Arguments are not copyable in older parser versions; guaranteed copy elision
// lets the helpers above build them in place.
InstallerSwitches::InstallerSwitches(TCLAP::CmdLine& parser, ProductKind kind)
    : batch(makeSwitch("b", "batch",
                       "Unattended batch installation mode. No questions will be asked, default "
                       "settings will be applied.")),
      keepRunning(makeSwitch("", "keep-running", "Keep the daemons running, don't stop.")),
      startDaemons(makeSwitch("s", "start-daemons",
                              "Automatically start daemons after installation in batch mode.")),
      noBackup(makeSwitch("n", "nobackup", "Obsolete. Ignored for compatibility reasons.")),
      user(makeValue("u", "user",
                     "Specifies the user account that shall be used for running the software. By "
                     "default 'zuv' is used.",
                     installerText("username"))),
      group(makeValue("g", "group",
                      "Specifies the group account that shall be used for running the software. "
                      "By default 'zuv' is used.",
                      installerText("groupname"))),
      desktopUser(makeValue("D", "desktop-user",
                            "Specifies the user account that shall be used for desktop "
                            "integration. By default the user that calls the installer is used.",
                            installerText("user"))),
      dir("d", "dir",
          installerText("Specifies the default installation directory for the product. If an "
                        "unattended batch installation is performed this value will be used."),
          installerText("path")),
      verbose(makeSwitch("v", "verbose",
                         "Enables extra message output for debugging or security purposes.")),
      noProgress(makeSwitch("", "no-progress",
                            "Don't print progress indication (useful when the installer output is "
                            "redirected in a file)")),
      compatibility(makeSwitch(
          "", "compatibility",
          "Enables logic for better compatibility with unexpected environment conditions, while "
          "sacrificing some features. Use this only if the installer isn't working for you "
          "without it.")),
      relaxed(makeSwitch("", "relaxed",
                         "Allows to ignore certain error conditions during installation.")),
      checkCompatible(makeSwitch(
          "", "check-compatible",
          "Don't actually install the product but only check whether preconditions are met for a "
          "successful installation. If all checks succeed an exit code of zero is returned. On "
          "errors appropriate messages are output and an exit code of non-zero is returned")),
      parser_(parser),
      kind_(kind) {
  // Ten arguments are registered for every product; user, group and desktop user wait for
  // registerAccountSwitches, which depends on the product kind.
  for (TCLAP::Arg* arg : std::initializer_list<TCLAP::Arg*>{
           &batch, &keepRunning, &startDaemons, &noBackup, &dir, &verbose, &noProgress,
           &compatibility, &relaxed, &checkCompatible})
    parser_.add(arg);
}

// Call this at most once: TCLAP rejects adding an argument whose flag or name is already
// registered.
void InstallerSwitches::registerAccountSwitches() {
  if (hasServiceAccounts(kind_)) {
    parser_.add(group);
    parser_.add(user);
  }
  // A switch left unregistered is never set, so appendTo and resolveAccounts treat it as not
  // given.
  if (kind_ == 0) parser_.add(desktopUser);
}

namespace {
// The installer reads the local account files only (pal/users.h), so an
// unknown name may well be an account of a directory service: say so.
bool reportUnknown(const char* message, const std::string& name) {
  StyleScope style(errorStyle);
  std::cerr << format(installerText(message), name.c_str()) << "\n"
            << installerText("Only local accounts (/etc/passwd and /etc/group) are looked up; an "
                             "account that only LDAP, NIS or another name service knows is not "
                             "found.")
            << "\n";
  // This returns false so that resolveAccounts can return the report directly.
  return false;
}

// The login name of the calling user, or its numeric id when the local
// account files do not know it.
std::string callerName() {
  const UserInfo caller = realUser();
  // An account missing from the local files has an empty name, so uid 1000 without an entry is
  // passed on as "1000".
  return caller.name.empty() ? std::to_string(caller.uid) : caller.name;
}
}  // namespace

// The checks stop at the first unknown name and leave `accounts` partly filled when they return
// false; the group is checked before the user.
bool InstallerSwitches::resolveAccounts(const std::string& defaultGroup,
                                        const std::string& defaultUser,
                                        Accounts& accounts) const {
  accounts.group = group.isSet() ? group.getValue() : defaultGroup;
  // A group equal to the default is not looked up, so it passes even where the local files lack
  // it; only a different name must exist.
  if (accounts.group != defaultGroup && !groupExists(accounts.group))
    return reportUnknown("The selected group '%s' is not known in the system", accounts.group);
  accounts.user = user.isSet() ? user.getValue() : defaultUser;
  if (accounts.user != defaultUser && !userExists(accounts.user))
    return reportUnknown("The selected user '%s' is not known in the system", accounts.user);
  // Without --desktop-user the caller is taken unchecked; a desktop user that is given is always
  // looked up, even if it matches the caller.
  if (!desktopUser.isSet()) {
    accounts.desktopUser = callerName();
  } else if (userExists(desktopUser.getValue())) {
    accounts.desktopUser = desktopUser.getValue();
  } else {
    return reportUnknown("The selected desktop user '%s' is not known in the system",
                         desktopUser.getValue());
  }
  return true;
}

std::string InstallerSwitches::absolutePath(const std::string& path) {
  // Trailing slashes go first, then expansion: "/opt/zuv/" becomes "/opt/zuv" before
  // fs::expandPath sees it.
  return fs::expandPath(fs::stripTrailingSlashes(path));
}

void InstallerSwitches::makeDirAbsolute() {
  // This writes through the reference that getValue returns, so later readers of dir, and
  // appendTo, see the absolute path; before parsing, isSet is false and nothing changes.
  if (dir.isSet()) dir.getValue() = absolutePath(dir.getValue());
}

// This rebuilds the given switches in long form for the install routine, in a fixed order;
// noBackup and desktop user are never passed, and unset ones add nothing. For -b -d /opt/x the
// result is --batch, --dir, /opt/x.
void InstallerSwitches::appendTo(std::vector<std::string>& arguments) const {
  auto flag = [&](const TCLAP::Arg& arg) {
    // getName is the long name, so a switch given as -b is passed on as --batch.
    if (arg.isSet()) arguments.push_back("--" + arg.getName());
  };
  auto value = [&](const TCLAP::ValueArg<std::string>& arg) {
    if (!arg.isSet()) return;
    arguments.push_back("--" + arg.getName());
    // The value is its own element, so a path with spaces or a leading dash stays one argument.
    arguments.push_back(arg.getValue());
  };
  flag(batch);
  flag(keepRunning);
  flag(startDaemons);
  value(user);
  value(group);
  flag(verbose);
  flag(noProgress);
  flag(compatibility);
  flag(relaxed);
  value(dir);
  flag(checkCompatible);
}

}  // namespace zuv
