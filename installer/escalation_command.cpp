// escalation_command.cpp - sudo's and su's argument vectors.
#include "installer/escalation_command.h"

#include "installer/root_environment.h"
#include "pal/proc/shell_quote.h"

namespace zuv {

ToolCommand escalationCommand(EscalationTool tool, const std::string& toolPath, const std::string& prompt,
                              const std::vector<std::string>& arguments, uid_t targetUid,
                              const std::string& targetName, bool login, const std::string& workingDirectory) {
  ToolCommand command;
  std::vector<std::string>& line = command.arguments;
  if (tool == Sudo) {
    line = {toolPath, "-p", prompt + "\npassword for %p@%H: "};
    if (targetUid != 0) line.insert(line.end(), {"-u", "#" + std::to_string(targetUid)});
    if (login) line.push_back("-i");
    line.insert(line.end(), arguments.begin(), arguments.end());
  } else {
    line = {toolPath};
    if (login) line.push_back("-l");
    line.insert(line.end(), {"-c", proc::shellCommand(arguments)});
    if (targetUid != 0) line.push_back(targetName);
  }
  // Root's shell behind su reads its start-up variables and searches PATH
  // before the installer runs: it sees only the allow list and root's path.
  command.environment = rootBoundEnvironment();
  command.workingDirectory = workingDirectory;
  command.stopsItsOwnDescendants = true;
  return command;
}

}  // namespace zuv
