// accounts.cpp - the shadow utilities: lookup, command lines and the gpasswd probe.
#include "linuxinfo/accounts.h"

#include <initializer_list>

#include "linuxinfo/root_path.h"
#include "pal/error.h"
#include "pal/proc/piped_child.h"
#include "pal/users.h"

namespace zuv {

namespace {

// Sets `tool` to the program at `usualPath` below `root`, or to its name
// found in PATH; throws "Couldn't find the '%s' program" otherwise.
void selectTool(proc::PipedChild& tool, const std::string& root, const std::string& usualPath) {
  tool.arguments().clear();
  tool.setProgram(rootedPath(root, usualPath), true);
}

// The tools run as root and read a leading '-' as an option: such a name, or
// an empty one, would make them do something else than asked.
void checkName(const std::string& name) {
  if (name.empty() || name.front() == '-') throw UsageError("Invalid account name '" + name + "'");
}

void run(proc::PipedChild& tool, std::initializer_list<std::string> arguments) {
  tool.arguments().resize(1);
  tool.arguments().insert(tool.arguments().end(), arguments);
  tool.runOrThrow(proc::StdoutNull);
}

void runTool(const std::string& root, const std::string& usualPath,
             std::initializer_list<std::string> arguments) {
  for (const std::string& name : arguments) checkName(name);
  proc::PipedChild tool;
  selectTool(tool, root, usualPath);
  run(tool, arguments);
}

}  // namespace

void addGroup(const std::string& name, const std::string& root) {
  runTool(root, "/usr/sbin/groupadd", {name});
}

void deleteGroup(const std::string& name, const std::string& root) {
  runTool(root, "/usr/sbin/groupdel", {name});
}

void deleteUser(const std::string& name, const std::string& root) {
  runTool(root, "/usr/sbin/userdel", {name});
}

void addUser(const std::string& name, bool system, const std::string& root) {
  checkName(name);
  proc::PipedChild useradd;
  selectTool(useradd, root, "/usr/sbin/useradd");
  std::vector<std::string>& arguments = useradd.arguments();
  if (system) arguments.insert(arguments.end(), {"-r", "-d", "/", "-s", "/bin/false"});
  if (groupExists(name)) arguments.insert(arguments.end(), {"-g", name});
  arguments.push_back(name);
  useradd.runOrThrow(proc::StdoutNull);
}

void addUserToGroup(const std::string& user, const std::string& group, const std::string& root) {
  checkName(user);
  checkName(group);
  proc::PipedChild tool;
  selectTool(tool, root, "/usr/bin/gpasswd");
  // A gpasswd that answers --version comes with a groupmod that adds members
  // with -A; with the others, gpasswd -a adds them.
  tool.arguments().push_back("--version");
  tool.start(proc::StdoutNull | proc::StderrNull);
  if (tool.wait()) {
    selectTool(tool, root, "/usr/sbin/groupmod");
    run(tool, {"-A", user, group});
  } else {
    run(tool, {"-a", user, group});
  }
}

}  // namespace zuv
