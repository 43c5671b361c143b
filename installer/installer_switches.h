// installer_switches.h - the switches that travel on to the install routine.
//
// Created in a fixed order; the constructor registers those that every
// product offers, registerAccountSwitches() those that depend on the product
// kind. appendTo() rebuilds them as arguments for the install routine.
#pragma once

#include <tclap/CmdLine.h>

#include <string>
#include <vector>

#include "installer/account_arguments.h"
#include "installer/path_value_arg.h"
#include "product/product_registry.h"

namespace zuv {

class InstallerSwitches {
 public:
  InstallerSwitches(TCLAP::CmdLine& parser, ProductKind kind);
  InstallerSwitches(const InstallerSwitches&) = delete;
  InstallerSwitches& operator=(const InstallerSwitches&) = delete;

  /// Registers --group and --user for kinds with service accounts, then
  /// --desktop-user for kind 0. A name clash throws TCLAP::SpecificationException.
  void registerAccountSwitches();

  /// Resolves --group, --user and --desktop-user against the system databases.
  /// A given name equal to its default is taken without a lookup; without
  /// --desktop-user the calling (real) user is taken. An unknown name is
  /// reported on standard error and gives false.
  bool resolveAccounts(const std::string& defaultGroup, const std::string& defaultUser,
                       Accounts& accounts) const;

  /// Which of --group, --user and --desktop-user were given.
  GivenAccounts givenAccounts() const {
    return {group.isSet(), user.isSet(), desktopUser.isSet()};
  }

  /// `path` without trailing slashes (a lone "/" stays), made absolute against
  /// the current directory and normalised.
  static std::string absolutePath(const std::string& path);

  /// Replaces the value of --dir, when given, by its absolute form.
  void makeDirAbsolute();

  /// Appends the given pass-through switches, each as "--<long name>" (values
  /// as separate arguments), in the install routine's fixed order.
  void appendTo(std::vector<std::string>& arguments) const;

 protected:
  TCLAP::SwitchArg batch;
  TCLAP::SwitchArg keepRunning;
  TCLAP::SwitchArg startDaemons;
  TCLAP::SwitchArg noBackup;
  TCLAP::ValueArg<std::string> user;
  TCLAP::ValueArg<std::string> group;
  TCLAP::ValueArg<std::string> desktopUser;
  PathValueArg dir;
  TCLAP::SwitchArg verbose;
  TCLAP::SwitchArg noProgress;
  TCLAP::SwitchArg compatibility;
  TCLAP::SwitchArg relaxed;
  TCLAP::SwitchArg checkCompatible;

 private:
  TCLAP::CmdLine& parser_;
  ProductKind kind_;
};

}  // namespace zuv
