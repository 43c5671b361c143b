// global_config.cpp - the path of the global file, reading it and loading one product.
#include "product/global_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <libconfig.h++>
#include <vector>


#include "pal/error.h"
#include "pal/fs/regular_file.h"
#include "pal/text_domains.h"
#include "product/config_guard.h"
#include "product/product_identity.h"
#include "product/product_registry.h"

namespace zuv {

namespace {

std::string& pathStorage() {
  // Function-local, so that a load from another static initialiser sees the default.
  static std::string path = "/etc/zuv.info";
  return path;
}

// Fixes the path at program start.
[[maybe_unused]] const std::string& kStartPath = pathStorage();

// printf-style "%s" substitution into a translated format.
std::string formatWithPath(const char* format, const std::string& path) {
  const int length = std::snprintf(nullptr, 0, format, path.c_str());
  if (length < 0) return format;
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, path.c_str());
  return std::string(buffer.data(), static_cast<size_t>(length));
}

constexpr std::size_t kGlobalConfigLimit = 64 * 1024;

}  // namespace

const std::string& globalConfigPath() { return pathStorage(); }

void setGlobalConfigPath(const std::string& path) {
  std::string stripped = path;
  while (stripped.size() > 1 && stripped.back() == '/') stripped.pop_back();
  pathStorage() = stripped;
}

bool readGlobalConfig(libconfig::Config& document) { return readGlobalConfig(document, globalConfigPath()); }

bool readGlobalConfig(libconfig::Config& document, const std::string& path) {
  // Read here, once, and handed to libconfig as text: it then opens no file
  // of its own.
  auto configError = [&](int line, const std::string& reason) {
    return ConfigError(
        formatWithPath(tuxinfoText("The global product configuration file '%s' contains errors:"), path),
        path, line, reason);
  };
  // Records of every product there is fit many times over; a larger file is
  // no record file, and parsing it would take minutes.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) > kGlobalConfigLimit)
    throw configError(0, tuxinfoText("the file is larger than 64 KiB"));
  std::string text;
  if (!fs::readRegularFile(path, text, kGlobalConfigLimit)) return false;
  const ConfigHazard hazard = findConfigHazard(text);
  switch (hazard.kind) {
    case ConfigHazard::Kind::Include:
      // The file's own syntax never needs one, and libconfig would follow it
      // anywhere (into a directory, its scanner ends the process).
      throw configError(hazard.line, tuxinfoText("@include is not allowed"));
    case ConfigHazard::Kind::NulByte:
      throw configError(hazard.line, tuxinfoText("unexpected NUL byte"));
    case ConfigHazard::Kind::UnclosedComment:
      // libconfig would read it as a comment to the end; the file's rewrite
      // would then append records inside it. One verdict for both readers.
      throw configError(hazard.line, tuxinfoText("unclosed comment"));
    case ConfigHazard::Kind::BadString:
      // libconfig would leak or drop the string; it judges the text before it instead.
      text = configProbe(text, hazard);
      break;
    case ConfigHazard::Kind::None:
      break;
  }
  try {
    document.readString(text);
  } catch (const libconfig::ParseException& error) {
    throw configError(error.getLine(), error.getError() ? error.getError() : "");
  }
  if (hazard.kind == ConfigHazard::Kind::BadString) {
    // The probe ends in a character that no grammar rule takes.
    throw configError(hazard.line, "syntax error");
  }
  return true;
}

bool loadGlobalConfig(ProductIdentity& identity) { return loadGlobalConfig(identity, globalConfigPath()); }

bool loadGlobalConfig(ProductIdentity& identity, const std::string& path, bool reportMissingRoot) {
  libconfig::Config document;
  if (!readGlobalConfig(document, path)) return false;

  const std::string section = sectionName(identity.kind);
  const libconfig::Setting& top = document.getRoot();
  if (!top.exists(section)) return false;
  const libconfig::Setting& product = top[section.c_str()];

  if (!product.lookupValue("root", identity.rootDir)) {
    if (reportMissingRoot)
      std::cerr << tuxinfoText("Strange product section in global configuration file. Missing root "
                          "setting.")
              << '\n';
    return false;
  }

  BuildInfo& build = identity.build;
  build.clear();
  product.lookupValue("oem", build.oemVariant);
  product.lookupValue("arch", build.targetArch);
  product.lookupValue("os", build.targetOs);
  product.lookupValue("build_type", build.buildType);
  product.lookupValue("build_label", build.buildLabel);
  product.lookupValue("lib_type", build.libType);
  product.lookupValue("version_nr", build.productVersion);
  product.lookupValue("build_nr", build.buildRevision);
  product.lookupValue("scm_id", build.commitId);

  // libconfig reads a negative stored value as 0 here; a plain (32-bit) integer
  // or a string is not found.
  unsigned long long seconds = 0;
  if (product.lookupValue("build_date", seconds)) {
    build.setDate(static_cast<int64_t>(seconds));
  }

  if (!product.lookupValue("group", identity.group)) identity.group.clear();
  if (!product.lookupValue("user", identity.user)) identity.user.clear();
  return true;
}

}  // namespace zuv
