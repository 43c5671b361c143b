// environment.cpp - environment variables through the C library.
#include "pal/proc/environment.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include "pal/errno_map.h"

namespace zuv::proc {

bool getEnv(const std::string& name, std::string& value) {
  const char* found = ::getenv(name.c_str());
  if (found == nullptr) {
    // A miss empties the value, so a false result never leaves a stale caller string behind.
    value.clear();
    return false;
  }
  value = found;
  return true;
}

void setEnv(const std::string& name, const std::string& value) {
  // The 1 makes setenv replace an existing value, and a refused name, such as one containing '=',
  // becomes OsError from errno.
  if (::setenv(name.c_str(), value.c_str(), 1) != 0) throwErrno();
}

void unsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

char** environmentArray() { return environ; }

}  // namespace zuv::proc
