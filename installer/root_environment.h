// root_environment.h - the environment of the elevated run, cleaned as sudo
// cleans one.
//
// The elevated run is started by su, which passes the calling user's whole
// environment, or by sudo -E. Whatever the caller put there must not steer
// root: the shells' start-up variables, the dynamic loader's and the C
// library's search paths, PATH and HOME. Locale, TERM and the ZUV_ switches
// stay. Nothing here throws but std::bad_alloc.
#pragma once

#include <string>
#include <vector>

namespace zuv {

/// The system directories that root's programs are taken from.
inline constexpr const char* kRootPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

/// `environment` ("NAME=value" entries) without the variables that could
/// steer a root process, with PATH set to kRootPath and HOME to `rootHome`.
std::vector<std::string> cleanedRootEnvironment(const std::vector<std::string>& environment,
                                                const std::string& rootHome);

/// Replaces this process's environment with its cleaned form; HOME is root's
/// home directory from the account files ("/root" when they do not say).
void cleanRootEnvironment();

}  // namespace zuv
