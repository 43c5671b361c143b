// elevate.cpp - re-runs the installer through su or sudo in the package directory.
#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/account_arguments.h"
#include "installer/exit_codes.h"
#include "installer/root_installer.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
const char* promptFor(EscalationTool tool) {
  switch (tool) {
    case Sudo: return installerText("Please enter your credentials");
    case Su: return installerText("Please enter the credentials of the 'root' user");
    default: return installerText("Please provide the required credentials");
  }
}
}  // namespace

void RootInstaller::reinvocationArguments(std::vector<std::string>& arguments) {
  TarInstaller::reinvocationArguments(arguments);
  // The switches only: the routine's arguments follow the accounts.
  const std::vector<std::string>& rest = routineArguments_.rest();
  arguments.resize(arguments.size() - rest.size() - (routineArguments_.separated() ? 1 : 0));
  // The elevated run starts in the package directory: it gets the paths as
  // this run resolved them.
  for (const PathValueArg* path : {&dir, &unpack_, &tempdir_}) path->rewriteIn(arguments);
  const std::vector<std::string> accounts = accountArguments(
      productIdentity_.kind, accounts_, givenAccounts(), AccountsFor::ElevatedRun);
  arguments.insert(arguments.end(), accounts.begin(), accounts.end());
  const std::vector<std::string> forRoutine = routineArguments_.forRoutine();
  arguments.push_back("--");
  arguments.insert(arguments.end(), forRoutine.begin(), forRoutine.end());
  arguments.push_back(reinvocationMarker(forRoutine.size()));
}

void RootInstaller::elevate() {
  std::cout << wrapParagraph(installerText("To continue installation, root privileges are required.")) << "\n";
  std::cout << wrapParagraph(format(installerText("The '%s' utility will now be called to reinvoke the "
                                   "installation script with elevated rights."),
                                escalationToolName(chosenTool()).c_str()))
            << "\n\n"
            << std::flush;
  proc::ExitInfo result;
  if (runElevated(promptFor(chosenTool()), packageDir, result) != 1) return;
  // After the user's quit request the run reports the abort once.
  if (quitting()) return;
  StyleScope style(errorStyle);
  if (result.signalled()) {
    std::cerr << "\n" << installerText("The installation was aborted") << std::endl;
  } else if (result.stopped() || result.exitStatus() != exit_code::kAborted) {
    const int code = result.stopped() ? exit_code::kNotEnded : result.exitStatus();
    std::cerr << "\n" << format(installerText("Error running the installer (code=%d)"), code) << "\n";
  }
}

}  // namespace zuv
