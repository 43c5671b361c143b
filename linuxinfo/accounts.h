// accounts.h - creating and deleting system users and groups through the
// distribution's shadow utilities.
//
// Each tool is taken from its usual path (/usr/sbin, gpasswd from /usr/bin)
// and otherwise looked up by name in PATH. Failures throw RuntimeError: "Couldn't
// find the '<tool>' program" before anything runs, or "'<command line>' failed
// (<code>):" followed by the tool's error output. A name that is empty or
// begins with '-' (which the tools would take for an option) is refused with
// UsageError before anything runs. Nothing is undone after a failure. `root` puts the usual paths below another directory, for tests;
// programs use "/".
#pragma once

#include <string>

namespace zuv {

/// groupadd <name>.
void addGroup(const std::string& name, const std::string& root = "/");

/// groupdel <name>.
void deleteGroup(const std::string& name, const std::string& root = "/");

/// userdel <name>.
void deleteUser(const std::string& name, const std::string& root = "/");

/// useradd [-r -d / -s /bin/false] [-g <name>] <name>: a `system` account has
/// the root directory as home and no login shell; a group of the same name,
/// when there is one, becomes the user's primary group.
void addUser(const std::string& name, bool system, const std::string& root = "/");

/// Makes `user` a member of `group`: groupmod -A <user> <group> when gpasswd
/// accepts --version, gpasswd -a <user> <group> otherwise. gpasswd must exist
/// in either case.
void addUserToGroup(const std::string& user, const std::string& group, const std::string& root = "/");

}  // namespace zuv
