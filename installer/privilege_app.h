// privilege_app.h - a program that can re-run itself with root rights.
//
// Adds the --sudo/--su switches, the Linux environment record and the choice
// of escalation tool to the application frame, and re-runs the program's own
// executable through su or sudo. Failures are printed and returned as codes;
// errors starting the tool (fork, pipes) are thrown as Exception.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_base.h"
#include "installer/quit_gate.h"
#include "installer/tool_runner.h"
#include "linuxinfo/linux_info.h"

namespace zuv {

class PrivilegeApp : public AppBase {
 public:
  PrivilegeApp(int argc, char** argv, bool addHelpAndVersion, Language language);

  /// False when ZUV_FORCE_NON_ROOT is set (any value); else whether the
  /// effective uid at start was not 0.
  bool needsElevation() const;

  EscalationTool chosenTool() const { return chosenTool_; }
  const LinuxInfo& linuxInfo() const { return *linuxInfo_; }

 protected:
  /// Parses, then chooses the escalation tool: --sudo, else --su, else the detected one.
  void parseCommandLine() override;

  /// The elevated run's argument vector: this process's arguments with
  /// element 0 replaced by the canonical path of the running executable.
  virtual void reinvocationArguments(std::vector<std::string>& arguments);

  /// Re-runs the program elevated in `workingDirectory`. 0: done (or no
  /// elevation needed), exit code 0; 1: ran, exit code set from the elevated
  /// run; 2: failed, exit code 2. `result` receives the end of the elevated run.
  int runElevated(const std::string& prompt, const std::string& workingDirectory, proc::ExitInfo& result);

  /// Runs `arguments` through the chosen tool as `targetUid` in
  /// `workingDirectory`; inherits all streams and waits. `finished` in the
  /// result tells whether its status is valid.
  proc::ExitInfo runWithTool(const std::string& prompt, const std::vector<std::string>& arguments,
                             uid_t targetUid, bool login, const std::string& workingDirectory = "");

  /// Starts every tool of the program, past the quit gate; a quit request
  /// stops the running one (tools().stop()).
  ToolRunner& tools() { return tools_; }

 private:
  std::optional<TCLAP::SwitchArg> sudo_;
  std::optional<TCLAP::SwitchArg> su_;
  const LinuxInfo* linuxInfo_ = nullptr;
  EscalationTool chosenTool_ = UnknownTool;
  uid_t effectiveUidAtStart_;
  PalQuitGate quitGate_;
  ToolRunner tools_;
};

}  // namespace zuv
