// install_routine.cpp - runs the contained install routine and reports its end.
#include <string.h>
#include <sys/wait.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/root_installer.h"
#include "pal/text_domains.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"

namespace zuv {

namespace {
constexpr int kAborted = 3;

/// A banner line in cyan on standard output.
void banner(const std::string& text) {
  StyleScope style(TextStyle{6, false, -1, false, false}, std::cout);
  std::cout << text;
}

/// What a wait status means for the user and the exit code.
struct Outcome {
  std::string text;
  int exitCode = -1;  ///< -1: leave the exit code unchanged
  bool hint = false;
};

Outcome outcomeOf(int status) {
  auto failedWith = [](int code) { return format(installerText("The installation failed with code %d"), code); };
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    if (code == 0) return {installerText("Exited installation routine"), -1, false};
    if (code == kAborted) return {installerText("The installation was aborted"), kAborted, false};
    if (code == 1) return {failedWith(1), 2, true};
    return {failedWith(code), code, true};
  }
  if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGINT) return {installerText("The installation was aborted"), kAborted, false};
    const char* description = strsignal(WTERMSIG(status));
    return {format(installerText("The installation program crashed unexpectedly (%s)"),
                   description ? description : ""),
            -1, true};
  }
  return {failedWith(255), 255, true};
}
}  // namespace

void RootInstaller::runInstallRoutine() {
  if (reinvoked_) {
    packageDir = fs::currentDir();
    packageDir = fs::stripTrailingSlashes(packageDir);
  }
  if (!launchInstallRoutine() && exitCode() == 0) setExitCode(2);
}

bool RootInstaller::launchInstallRoutine() {
  resetTool();
  std::vector<std::string>& arguments = toolChild.arguments();
  arguments.push_back(packageDir + "/install/coreinstall");
  appendTo(arguments);
  if (hasServiceAccounts(productIdentity_.kind)) {
    if (!user.isSet()) arguments.insert(arguments.end(), {"--user", resolvedUser_});
    if (!group.isSet()) arguments.insert(arguments.end(), {"--group", resolvedGroup_});
  }
  if (productIdentity_.kind == 0 && desktopUser.isSet())
    arguments.insert(arguments.end(), {"--desktop-user", resolvedDesktopUser_});

  banner("=== " + std::string(installerText("Calling installation routine")) + " ===\n\n");
  std::cout << std::flush;
  toolChild.start(0);
  const bool succeeded = toolChild.wait();
  const int status = toolChild.exitInfo().status;

  const Outcome outcome = outcomeOf(status);
  banner("\n=== ");
  std::cout << outcome.text;
  banner(" ===\n\n");
  if (outcome.exitCode >= 0) setExitCode(outcome.exitCode);
  if (outcome.hint) printSupportHint();
  return succeeded;
}

}  // namespace zuv
