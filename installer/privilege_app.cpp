// privilege_app.cpp - escalation tool choice and the elevated re-run.
#include "installer/privilege_app.h"

#include <stdlib.h>
#include <unistd.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/carried_environment.h"
#include "installer/escalation_command.h"
#include "installer/root_environment.h"
#include "installer/exit_codes.h"
#include "pal/error.h"
#include "pal/proc/process_info.h"
#include "pal/text_domains.h"
#include "pal/users.h"

namespace zuv {

// The effective uid is read here, once, so needsElevation answers for the uid the program started
// with. quitGate_ is built before tools_, which receives it, because the class declares quitGate_
// first.
PrivilegeApp::PrivilegeApp(int argc, char** argv, bool addHelpAndVersion, Language language)
    : AppBase(argc, argv, false, addHelpAndVersion, language),
      effectiveUidAtStart_(geteuid()),
      quitGate_(pal()),
      tools_(quitGate_) {
  // The module binds "tuxinfo" first: the switch descriptions and the texts
  // of the environment detection are looked up in it.
  initLinuxInfoModule();
  // The switches are built only after the text domain is bound, because their descriptions are
  // translated when they are built. Both are unset by default.
  sudo_.emplace("", "sudo", tuxinfoText("Force use of 'sudo' for gaining root privileges."), false);
  su_.emplace("", "su", tuxinfoText("Force use of 'su' for gaining root privileges."), false);
  parser().add(*sudo_);
  parser().add(*su_);
  linuxInfo_ = &LinuxInfo::instance();
}

// getenv only tests whether the variable exists, so any value turns elevation off, even an empty
// one.
bool PrivilegeApp::needsElevation() const {
  if (getenv("ZUV_FORCE_NON_ROOT")) return false;
  return effectiveUidAtStart_ != 0;
}

void PrivilegeApp::parseCommandLine() {
  AppBase::parseCommandLine();
  // --sudo wins when both switches are given. runElevated refuses that combination only after it
  // has found that elevation is needed, so a root run accepts both switches and uses sudo.
  if (sudo_->isSet())
    chosenTool_ = Sudo;
  else if (su_->isSet())
    chosenTool_ = Su;
  else
    chosenTool_ = linuxInfo_->escalationTool;
}

// Element 0 becomes the running executable's path, so the elevated run starts this same binary
// however argv[0] was spelled. An empty argv still gets one element to overwrite.
void PrivilegeApp::reinvocationArguments(std::vector<std::string>& arguments) {
  arguments.assign(argv(), argv() + argc());
  if (arguments.empty()) arguments.emplace_back();
  arguments[0] = proc::exePath();
}

int PrivilegeApp::runElevated(const std::string& prompt, const std::string& workingDirectory,
                              proc::ExitInfo& result) {
  if (!needsElevation()) return 0;
  if (sudo_->isSet() && su_->isSet()) {
    StyleScope style(errorStyle);
    std::cerr << format(tuxinfoText("Cannot use %s and %s override at the same time"), "su", "sudo")
              << std::endl;
    setExitCode(exit_code::kFailure);
    return 2;
  }
  if (escalationToolPath(chosenTool_).empty()) {
    StyleScope style(errorStyle);
    std::string text = format(tuxinfoText("The configured privilege escalation tool '%s' could not be "
                                    "found on your system.\nPlease check the --su and --sudo "
                                    "switches for selecting an alternative."),
                              escalationToolName(chosenTool_).c_str());
    std::cerr << wrapParagraph(text) << "\n";
    setExitCode(exit_code::kFailure);
    return 2;
  }
  std::vector<std::string> arguments;
  reinvocationArguments(arguments);
  const std::vector<std::string> carried = carriedEnvironmentArguments(currentEnvironment());
  // Carried entries go right after element 0, ahead of the caller's own arguments. For example,
  // {prog, --keep} with one carried entry becomes {exe, entry, --keep}.
  arguments.insert(arguments.begin() + 1, carried.begin(), carried.end());
  result = runWithTool(prompt, arguments, 0, false, workingDirectory);
  // A run ended by a signal counts as aborted, and a stopped one as not ended. Any normal exit
  // except kRoutineFailed is passed through, so return value 1 covers every nonzero code,
  // including the routine's own.
  if (result.finished && result.signalled()) {
    setExitCode(exit_code::kAborted);
    return 1;
  }
  if (result.finished && result.stopped()) {
    setExitCode(exit_code::kNotEnded);
    return 1;
  }
  if (result.finished && result.exited() && result.exitStatus() != exit_code::kRoutineFailed) {
    setExitCode(result.exitStatus());
    return result.exitStatus() == exit_code::kSuccess ? 0 : 1;
  }
  // This is reached when the tool never finished, or when the elevated run ended with
  // kRoutineFailed. Both count as failing to gain root.
  StyleScope style(errorStyle);
  std::cerr << tuxinfoText("Failed gaining root privileges.") << std::endl;
  setExitCode(exit_code::kFailure);
  return 2;
}

proc::ExitInfo PrivilegeApp::runWithTool(const std::string& prompt,
                                         const std::vector<std::string>& arguments,
                                         uid_t targetUid, bool login, const std::string& workingDirectory) {
  std::string targetName;
  // For sudo the prompt goes only into escalationCommand. Every other tool gets it printed first,
  // and for a non-root target the user name is looked up from the uid.
  if (chosenTool_ != Sudo) {
    std::cout << prompt << std::endl;
    if (targetUid != 0) {
      UserInfo target;
      lookupUser(target, targetUid, false);
      targetName = target.name;
    }
  }
  const ToolCommand command = escalationCommand(chosenTool_, escalationToolPath(chosenTool_), prompt, arguments,
                                                targetUid, targetName, login, workingDirectory);
  // The child starts through the quit-gated runner, so a quit request either prevents the start or
  // finds this child to stop. wait blocks until the child ends.
  proc::PipedChild& child = tools_.start(command);
  child.wait();
  return child.exitInfo();
}

}  // namespace zuv
