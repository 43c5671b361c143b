// root_environment.cpp - the allow list of inherited variables.
#include "installer/root_environment.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "pal/error.h"
#include "pal/proc/environment.h"
#include "pal/users.h"

namespace zuv {

namespace {
// The installer's own switches; each is read by the installer itself, which
// does not trust a catalogue directory that root does not own.
const char* const kSwitches[] = {"ZUV_NO_COLOR", "ZUV_FORCE_COLOR", "ZUV_FORCE_NON_ROOT", "ZUV_I18N_DIR",
                                 "ZUVPAL_NO_TERMINATE_HANDLER"};
#ifdef ZUV_SANITIZER_BUILD
// A sanitizer build's runtime options, so that its second runs report alike.
const char* const kSanitizerOptions[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"};
#endif
// Passed on only to the unprivileged caller's own tools.
const char* const kCallerOnly[] = {"PATH", "HOME", "TMPDIR", "XDG_DATA_HOME"};
const char kZoneInfo[] = "/usr/share/zoneinfo/";

bool hasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

bool isLocaleName(const std::string& name) {
  if (name == "LANG" || name == "LANGUAGE") return true;
  if (name.size() <= 3 || name.compare(0, 3, "LC_") != 0) return false;
  return std::all_of(name.begin() + 3, name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
}

// As sudo judges TZ: a zone name, or a file below the system's zone directory.
bool isSafeZone(std::string value) {
  if (!value.empty() && value.front() == ':') value.erase(0, 1);
  if (!value.empty() && value.front() == '/' && value.compare(0, sizeof kZoneInfo - 1, kZoneInfo) != 0)
    return false;
  return value.find("..") == std::string::npos && value.size() < 1024;
}

bool isOneOf(const std::string& name, const char* const* begin, const char* const* end) {
  return std::any_of(begin, end, [&](const char* allowed) { return name == allowed; });
}

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::string rootHome() {
  try {
    UserInfo root;
    lookupUser(root, 0, false);
    if (!root.home.empty()) return root.home;
  } catch (const Exception&) {
    // Unreadable account files: root's usual home.
  }
  return "/root";
}
}  // namespace

bool isAllowedEntry(const std::string& entry) {
  const std::string::size_type equals = entry.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  const std::string name = entry.substr(0, equals);
  const std::string value = entry.substr(equals + 1);
  if (hasControlCharacter(value)) return false;
  // A terminal type or locale with a slash or a per cent sign names a file
  // (terminfo, locale data, catalogues) or a format.
  if (name == "TERM" || isLocaleName(name)) return value.find_first_of("/%") == std::string::npos;
  if (name == "TZ") return isSafeZone(value);
#ifdef ZUV_SANITIZER_BUILD
  if (isOneOf(name, std::begin(kSanitizerOptions), std::end(kSanitizerOptions))) return true;
#endif
  return isOneOf(name, std::begin(kSwitches), std::end(kSwitches));
}

std::vector<std::string> allowedEntries(const std::vector<std::string>& environment) {
  std::vector<std::string> allowed;
  std::copy_if(environment.begin(), environment.end(), std::back_inserter(allowed), isAllowedEntry);
  return allowed;
}

std::vector<std::string> childEnvironment(const std::vector<std::string>& environment, bool asRoot,
                                          const std::string& rootHomeDir) {
  std::vector<std::string> child = allowedEntries(environment);
  if (asRoot) {
    child.push_back(std::string("PATH=") + kRootPath);
    child.push_back("HOME=" + rootHomeDir);
    return child;
  }
  for (const std::string& entry : environment)
    if (isOneOf(nameOf(entry), std::begin(kCallerOnly), std::end(kCallerOnly))) child.push_back(entry);
  return child;
}

std::vector<std::string> childEnvironment() {
  const bool asRoot = ::geteuid() == 0;
  return childEnvironment(currentEnvironment(), asRoot, asRoot ? rootHome() : std::string());
}

std::vector<std::string> rootBoundEnvironment() {
  std::vector<std::string> bound = allowedEntries(currentEnvironment());
  bound.push_back(std::string("PATH=") + kRootPath);
  return bound;
}

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = proc::environmentArray(); entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

void enterRootEnvironment(const std::vector<std::string>& carried) {
  std::vector<std::string> base = currentEnvironment();
  for (const std::string& entry : allowedEntries(carried)) {
    const std::string name = nameOf(entry);
    std::erase_if(base, [&](const std::string& own) { return nameOf(own) == name; });
    base.push_back(entry);
  }
  const std::vector<std::string> cleaned = childEnvironment(base, true, rootHome());
  ::clearenv();
  for (const std::string& entry : cleaned) {
    const std::string::size_type equals = entry.find('=');
    proc::setEnv(entry.substr(0, equals), entry.substr(equals + 1));
  }
}

}  // namespace zuv
