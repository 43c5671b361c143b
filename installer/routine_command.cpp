// routine_command.cpp - the routine's path, arguments and working directory.
#include "installer/routine_command.h"

namespace zuv {

ToolCommand routineCommand(const std::string& packageDir, int packageDirFd, const std::vector<std::string>& switches,
                           const std::vector<std::string>& accounts, const std::vector<std::string>& forRoutine) {
  ToolCommand routine;
  std::vector<std::string>& arguments = routine.arguments;
  // Argument 0 is the routine's full path; the three lists follow unchanged, so an empty string or
  // a "--" among the user's arguments reaches the routine as is.
  arguments.push_back(packageDir + "/install/coreinstall");
  arguments.insert(arguments.end(), switches.begin(), switches.end());
  arguments.insert(arguments.end(), accounts.begin(), accounts.end());
  arguments.insert(arguments.end(), forRoutine.begin(), forRoutine.end());
  // With -1 both fields keep their defaults and the routine inherits the installer's directory.
  if (packageDirFd != -1) {
    routine.workingDirectory = packageDir;
    routine.workingDirectoryFd = packageDirFd;
  }
  return routine;
}

}  // namespace zuv
