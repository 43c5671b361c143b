// sysinfo_app.h - zuv-sysinfo: the Linux environment module's services on the command line.
//
// Commands: report (the environment record), packages (name and version a
// line), kernel-config CONFIG_X (exit code 0 when set, 1 when not, an error
// when no kernel configuration can be read) and
// capabilities (the effective capabilities of the process, a name a line).
// A rejected command line ends with the parser's message and exit code 1;
// the services' exceptions leave execute().
#pragma once

#include <tclap/CmdLine.h>

#include <string>

#include "app/app_base.h"

namespace zuv {

class SysinfoApp : public AppBase {
 public:
  SysinfoApp(int argc, char** argv);

 protected:
  std::string programDescription() const override;
  std::string versionText() const override;
  /// Parses, then checks that kernel-config, and only it, has an option name.
  void parseCommandLine() override;
  void run() override;

 private:
  void rejectCommandLine(const std::string& text, const std::string& argument);

  TCLAP::ValuesConstraint<std::string> commands_;
  TCLAP::UnlabeledValueArg<std::string> command_;
  TCLAP::UnlabeledValueArg<std::string> option_;
  bool rejected_ = false;
};

}  // namespace zuv
