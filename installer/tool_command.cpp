// tool_command.cpp - looking a tool up on PATH.
#include "installer/tool_command.h"

#include "pal/proc/path_lookup.h"

namespace zuv {

std::optional<ToolCommand> findTool(const std::string& name) {
  std::string path = proc::findInPath(name);
  if (path.empty()) return std::nullopt;
  ToolCommand command;
  command.arguments.push_back(std::move(path));
  return command;
}

}  // namespace zuv
