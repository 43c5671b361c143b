// elevate.cpp - re-runs the installer through su or sudo in the package directory.
#include <sys/wait.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/root_installer.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
constexpr int kAborted = 3;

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
  if (hasServiceAccounts(productIdentity_.kind)) {
    if (!group.isSet()) arguments.insert(arguments.end(), {"--group", resolvedGroup_});
    if (!user.isSet()) arguments.insert(arguments.end(), {"--user", resolvedUser_});
  }
  if (productIdentity_.kind == 0)
    arguments.insert(arguments.end(), {"--desktop-user", resolvedDesktopUser_});
  arguments.insert(arguments.end(), {"--", "--reinvoked"});
}

void RootInstaller::elevate() {
  escalationChild().setWorkingDirectory(packageDir);
  std::cout << wrapParagraph(installerText("To continue installation, root privileges are required.")) << "\n";
  std::cout << wrapParagraph(format(installerText("The '%s' utility will now be called to reinvoke the "
                                   "installation script with elevated rights."),
                                escalationToolName(chosenTool()).c_str()))
            << "\n\n"
            << std::flush;
  int status = 0;
  if (runElevated(promptFor(chosenTool()), status) != 1) return;
  StyleScope style(errorStyle);
  if (WIFSIGNALED(status)) {
    std::cerr << "\n" << installerText("The installation was aborted") << std::endl;
  } else if (WIFSTOPPED(status) || WEXITSTATUS(status) != kAborted) {
    int code = WIFSTOPPED(status) ? 255 : WEXITSTATUS(status);
    std::cerr << "\n" << format(installerText("Error running the installer (code=%d)"), code) << "\n";
  }
}

}  // namespace zuv
