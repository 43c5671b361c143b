// installer_switches.cpp - creation, registration and pass-through of the switches.
#include "installer/installer_switches.h"

#include <libintl.h>

namespace zuv {

namespace {
TCLAP::SwitchArg makeSwitch(const char* flag, const char* name, const char* description) {
  return TCLAP::SwitchArg(flag, name, gettext(description), false);
}
TCLAP::ValueArg<std::string> makeValue(const char* flag, const char* name, const char* description,
                                       const char* valueName) {
  return TCLAP::ValueArg<std::string>(flag, name, gettext(description), false, "",
                                      gettext(valueName));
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
                     "username")),
      group(makeValue("g", "group",
                      "Specifies the group account that shall be used for running the software. "
                      "By default 'zuv' is used.",
                      "groupname")),
      desktopUser(makeValue("D", "desktop-user",
                            "Specifies the user account that shall be used for desktop "
                            "integration. By default the user that calls the installer is used.",
                            "user")),
      dir(makeValue("d", "dir",
                    "Specifies the default installation directory for the product. If an "
                    "unattended batch installation is performed this value will be used.",
                    "path")),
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
  for (TCLAP::Arg* arg : std::initializer_list<TCLAP::Arg*>{
           &batch, &keepRunning, &startDaemons, &noBackup, &dir, &verbose, &noProgress,
           &compatibility, &relaxed, &checkCompatible})
    parser_.add(arg);
}

void InstallerSwitches::registerAccountSwitches() {
  if (hasServiceAccounts(kind_)) {
    parser_.add(group);
    parser_.add(user);
  }
  if (kind_ == 0) parser_.add(desktopUser);
}

void InstallerSwitches::appendTo(std::vector<std::string>& arguments) const {
  auto flag = [&](const TCLAP::Arg& arg) {
    if (arg.isSet()) arguments.push_back("--" + arg.getName());
  };
  auto value = [&](const TCLAP::ValueArg<std::string>& arg) {
    if (!arg.isSet()) return;
    arguments.push_back("--" + arg.getName());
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
