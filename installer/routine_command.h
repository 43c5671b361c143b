// routine_command.h - the command line of the contained install routine.
#pragma once

#include <string>
#include <vector>

#include "installer/tool_command.h"

namespace zuv {

/// Starts <packageDir>/install/coreinstall with, in this order, the
/// installer's pass-through switches, the account arguments and the user's
/// arguments after "--", with all streams inherited. With `packageDirFd`
/// (not -1: the elevated run's own unpacked copy) it runs in that held
/// directory, else in the installer's working directory.
ToolCommand routineCommand(const std::string& packageDir, int packageDirFd, const std::vector<std::string>& switches,
                           const std::vector<std::string>& accounts, const std::vector<std::string>& forRoutine);

}  // namespace zuv
