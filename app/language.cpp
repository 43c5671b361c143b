// language.cpp - locale choice and catalogue lookup.
#include "app/language.h"

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/fs/catalogue_check.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"
#include "pal/proc/environment.h"
#include "pal/proc/process_info.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
// The empty name for both FromEnvironment values makes setlocale take the locale from LC_ALL, the
// LC_* variables and LANG.
const char* localeName(Language language) {
  switch (language) {
    case Language::English: return "en_US.utf8";
    case Language::German: return "de_DE.utf8";
    case Language::French: return "fr_FR.utf8";
    case Language::AustrianGerman: return "de_AT.utf8";
    default: return "";
  }
}

bool isDirectory(const std::string& path) {
  try {
    struct stat status;
    // Any failure to stat the path is taken as "no directory" rather than as an error.
    fs::statPath(path, status, true);
    return S_ISDIR(status.st_mode);
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

void initLanguage(Language language) {
  const char* chosen = setlocale(LC_ALL, localeName(language));
  // Every choice but FromEnvironment exports the name setlocale returned, so child processes
  // inherit it. A null result from setlocale exports nothing.
  if (language != Language::FromEnvironment && chosen) proc::setEnv("LC_ALL", chosen);
  std::string exe;
  try {
    exe = proc::exePath();
  } catch (const Exception&) {
    // Without our own path only ZUV_I18N_DIR can name the catalogues.
  }
  // With exe empty, only ZUV_I18N_DIR can give a directory. Otherwise "" comes back, which
  // adoptTranslationsDir refuses.
  adoptTranslationsDir(findTranslationsDir(exe));
  bindTextDomain(domain::kPal);
}

bool adoptTranslationsDir(const std::string& dir) {
  // The directory is cleared first so that each early return leaves no directory set.
  setTranslationsDir("");
  if (dir.empty() || dir.front() != '/') return false;
  // Root reads only catalogues that the calling user could not have planted.
  std::optional<fs::DirectoryTrust> trust;
  // For root, examineCatalogueDir gets a trust requirement built with 0; other users pass none.
  if (::geteuid() == 0) trust = fs::DirectoryTrust{0, std::nullopt};
  fs::CatalogueDirVerdict verdict = fs::examineCatalogueDir(dir, trust);
  if (!verdict.usable) return false;
  setTranslationsDir(dir, std::move(verdict.refusedDomains));
  return true;
}

std::string findTranslationsDir(const std::string& exe) {
  std::string dir;
  // A set variable wins even when empty or not a directory; adoptTranslationsDir judges it
  // afterwards.
  if (proc::getEnv("ZUV_I18N_DIR", dir)) return dir;
  std::string path = exe;
  path = fs::stripTrailingSlashes(path);
  // Each pass drops the last component, so "/opt/a/bin/setup" tries /opt/a/bin/i18n, /opt/a/i18n
  // and /opt/i18n. Cutting "/opt" then gives "", which ends the loop.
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

}  // namespace zuv
