// language.cpp - locale choice, catalogue lookup and text-domain binding.
#include "app/language.h"

#include <errno.h>
#include <libintl.h>
#include <locale.h>
#include <sys/stat.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"
#include "pal/proc/environment.h"
#include "pal/proc/process_info.h"

namespace zuv {

namespace {
std::string& translations() {
  static std::string dir;
  return dir;
}
std::string& currentDomain() {
  static std::string name;
  return name;
}

const char* localeName(unsigned language) {
  switch (language) {
    case 0: return "en_US.utf8";
    case 1: return "de_DE.utf8";
    case 2: return "fr_FR.utf8";
    case 3: return "de_AT.utf8";
    default: return "";
  }
}

bool isDirectory(const std::string& path) {
  try {
    struct stat status;
    fs::statPath(path, status, true);
    return S_ISDIR(status.st_mode);
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

void initLanguage(unsigned language) {
  const char* chosen = setlocale(LC_ALL, localeName(language));
  if (language != 4 && chosen) proc::setEnv("LC_ALL", chosen);
  std::string exe;
  try {
    exe = proc::exePath();
  } catch (const Exception&) {
    // Without our own path only ZUV_I18N_DIR can name the catalogues.
  }
  translations() = findTranslationsDir(exe);
  bindTextDomain("zuvpal");
}

std::string findTranslationsDir(const std::string& exe) {
  std::string dir;
  if (proc::getEnv("ZUV_I18N_DIR", dir)) return dir;
  std::string path = exe;
  path = fs::stripTrailingSlashes(path);
  while (!path.empty()) {
    if (path.size() > 1) {
      std::string::size_type cut = path.rfind('/');
      path = cut == std::string::npos ? std::string() : path.substr(0, cut);
    }
    if (path.empty()) break;
    std::string candidate = path + "/i18n";
    if (isDirectory(candidate)) return candidate;
    if (path.size() == 1) break;
  }
  return std::string();
}

const std::string& translationsDir() { return translations(); }

void bindTextDomain(const char* name) {
  if (!translations().empty()) bindtextdomain(name, translations().c_str());
}

void useTextDomain(const std::string& name) {
  currentDomain() = name;
  if (translations().empty()) return;
  bindtextdomain(name.c_str(), translations().c_str());
  if (!textdomain(name.c_str())) throwErrno();
}

const std::string& currentTextDomain() { return currentDomain(); }

}  // namespace zuv
