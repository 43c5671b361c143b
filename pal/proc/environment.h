// environment.h - reading and changing the process's environment variables.
//
// setEnv throws OsError when the system refuses the change; the others never
// throw. Like the C library underneath, these are not safe against concurrent
// changes from other threads: change the environment before starting threads.
#pragma once

#include <string>

namespace zuv::proc {

/// True and the value when `name` is set; false and an empty `value` otherwise.
bool getEnv(const std::string& name, std::string& value);

/// Sets `name` to `value`, replacing an existing value; OsError on failure.
void setEnv(const std::string& name, const std::string& value);

/// Removes `name` from the environment; nothing happens when it is not set.
void unsetEnv(const std::string& name);

/// The process's environment array ("NAME=value" entries, null-terminated).
char** environmentArray();

}  // namespace zuv::proc
