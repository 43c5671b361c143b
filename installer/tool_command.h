// tool_command.h - everything one start of a tool gets, as one value.
//
// Every program the installer starts (sha256sum, tar, rm, its own second and
// elevated runs, su or sudo, the install routine) is described by a fresh
// ToolCommand, filled before the start and handed to the ToolRunner: nothing
// of an earlier tool's settings can reach a later one.
//
//   std::optional<ToolCommand> tar = findTool("tar");
//   if (!tar) ...;                                 // not on PATH
//   tar->arguments.push_back("xz");
//   tar->workingDirectoryFd = dir.fd();
//   runner.start(*tar);
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zuv {

struct ToolCommand {
  /// Argument 0 first: the program's full path, or what the program is to
  /// see as argument 0 when `executable` is set.
  std::vector<std::string> arguments;
  /// The file to execute when argument 0 does not name it; empty: argument 0.
  std::string executable;
  /// The working directory: `workingDirectoryFd` when not -1 (the path then
  /// only names it in messages; the descriptor stays the caller's and must be
  /// open at the start), else the path, else the installer's own.
  std::string workingDirectory;
  int workingDirectoryFd = -1;
  /// "NAME=value" entries; empty: the allow-listed part of this process's
  /// environment (childEnvironment(), root_environment.h).
  std::vector<std::string> environment;
  /// proc::StreamFlags: pipes, /dev/null or inherited streams.
  unsigned streams = 0;
  /// The tool is an installer run (the second run, the elevated run through
  /// su or sudo): asked to quit, it stops its own descendants, so only it is
  /// sent the signal.
  bool stopsItsOwnDescendants = false;

  /// Argument 0: the program's full path.
  const std::string& program() const { return arguments.front(); }
};

/// The command that starts `name` as found on PATH (argument 0 its full path),
/// or nothing when PATH holds no executable `name`.
std::optional<ToolCommand> findTool(const std::string& name);

}  // namespace zuv
