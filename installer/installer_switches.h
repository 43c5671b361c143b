// installer_switches.h - the switches that travel on to the install routine.
//
// Created in a fixed order; the constructor registers those that every
// product offers, registerAccountSwitches() those that depend on the product
// kind. appendTo() rebuilds them as arguments for the install routine.
#pragma once

#include <tclap/CmdLine.h>

#include <string>
#include <vector>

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
  TCLAP::ValueArg<std::string> dir;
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
