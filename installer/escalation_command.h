// escalation_command.h - the su or sudo command line that runs a command as another user.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "installer/tool_command.h"
#include "linuxinfo/escalation_tool.h"

namespace zuv {

/// What runs `arguments` through `tool` (found at `toolPath`) as
/// `targetUid`, in `workingDirectory` (empty: the installer's), with all
/// streams inherited:
/// - sudo: `prompt` and "\npassword for %p@%H: " as its password prompt,
///   "-u #<uid>" unless root is the target, "-i" with `login`, then the
///   arguments as they are: it keeps no environment (-E would need a
///   SETENV rule), the arguments carry what the run needs;
/// - su: "-l" with `login`, "-c" and one command string in which every
///   argument is shell-quoted (root's shell then hands the command exactly
///   this vector), then `targetName` unless root is the target.
/// The tool gets the allow-listed environment with root's PATH
/// (rootBoundEnvironment). The command is an installer run that stops its
/// own descendants.
ToolCommand escalationCommand(EscalationTool tool, const std::string& toolPath, const std::string& prompt,
                              const std::vector<std::string>& arguments, uid_t targetUid,
                              const std::string& targetName, bool login, const std::string& workingDirectory);

}  // namespace zuv
