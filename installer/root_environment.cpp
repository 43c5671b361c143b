// root_environment.cpp - what the elevated run drops from its caller's environment.
#include "installer/root_environment.h"

#include <stdlib.h>

#include <cstring>

#include "pal/error.h"
#include "pal/proc/environment.h"
#include "pal/users.h"

namespace zuv {

namespace {
// Read by a shell at start-up or while it runs a script: each can run code
// or change how the routine's commands are split and found.
const char* const kShellVariables[] = {"BASH_ENV", "ENV",  "SHELLOPTS", "BASHOPTS", "PS4",
                                       "IFS",      "CDPATH", "GLOBIGNORE"};
// Search paths and debugging hooks of the C library and of interpreters a
// routine may start; sudo drops the same.
const char* const kLibraryVariables[] = {
    "LOCPATH",    "GCONV_PATH", "NLSPATH",   "HOSTALIASES", "LOCALDOMAIN", "RES_OPTIONS",
    "RESOLV_HOST_CONF", "MALLOC_TRACE", "TMPDIR", "TZDIR", "GETCONF_DIR", "GLIBC_TUNABLES",
    "TERMINFO",   "TERMINFO_DIRS", "TERMPATH", "TERMCAP", "PERLLIB", "PERL5LIB", "PERL5OPT",
    "PYTHONPATH", "PYTHONHOME", "PYTHONSTARTUP", "PYTHONINSPECT", "RUBYLIB", "RUBYOPT",
    "XDG_DATA_HOME", "PATH", "HOME"};
// Prefixes of whole families: the dynamic loader's, and bash's exported functions.
const char* const kPrefixes[] = {"LD_", "BASH_FUNC_"};

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool isLocaleVariable(const std::string& name) {
  return name == "LANG" || name == "LANGUAGE" || startsWith(name, "LC_");
}

bool dropped(const std::string& name, const std::string& value) {
  for (const char* variable : kShellVariables)
    if (name == variable) return true;
  for (const char* variable : kLibraryVariables)
    if (name == variable) return true;
  for (const char* prefix : kPrefixes)
    if (startsWith(name, prefix)) return true;
  // A locale name with a slash is a path: gettext and the C library would
  // read catalogues and locale data from wherever it points.
  return isLocaleVariable(name) && value.find('/') != std::string::npos;
}
}  // namespace

std::vector<std::string> cleanedRootEnvironment(const std::vector<std::string>& environment,
                                                const std::string& rootHome) {
  std::vector<std::string> cleaned;
  for (const std::string& entry : environment) {
    const std::string::size_type equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    if (!dropped(entry.substr(0, equals), entry.substr(equals + 1))) cleaned.push_back(entry);
  }
  cleaned.push_back(std::string("PATH=") + kRootPath);
  cleaned.push_back("HOME=" + rootHome);
  return cleaned;
}

void cleanRootEnvironment() {
  std::string home = "/root";
  try {
    UserInfo root;
    lookupUser(root, 0, false);
    if (!root.home.empty()) home = root.home;
  } catch (const Exception&) {
    // Unreadable account files: root's usual home.
  }
  std::vector<std::string> current;
  for (char** entry = proc::environmentArray(); entry && *entry; ++entry) current.emplace_back(*entry);
  const std::vector<std::string> cleaned = cleanedRootEnvironment(current, home);
  ::clearenv();
  for (const std::string& entry : cleaned) {
    const std::string::size_type equals = entry.find('=');
    proc::setEnv(entry.substr(0, equals), entry.substr(equals + 1));
  }
}

}  // namespace zuv
