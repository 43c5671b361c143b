// os_release.cpp - the os-release reader.
#include "linuxinfo/os_release.h"

#include <sstream>

#include "app/console/text_format.h"
#include "linuxinfo/root_path.h"
#include "linuxinfo/text_fields.h"
#include "pal/fs/fs_ops.h"

namespace zuv {

namespace {

// The distribution named by an os-release ID, or UnknownDistribution.
Distribution distributionOfId(const std::string& value) {
  const std::string id = toLowerCopy(unquote(value));
  if (id == "sles") return Sles;
  if (id == "sled") return Sled;
  if (id == "amzn") return AmazonLinux;
  if (id == "arch") return ArchLinux;
  if (id == "debian") return Debian;
  if (id.starts_with("opensuse")) return OpenSuse;
  return UnknownDistribution;
}

}  // namespace

bool parseOsRelease(LinuxInfo& info, const std::string& root) {
  const std::string path = rootedPath(root, "/etc/os-release");
  if (!fs::exists(path, true)) return false;

  std::istringstream file(releaseFileText(path));
  bool unknownId = false;
  forEachKeyValue(file, [&info, &unknownId](const std::string& key, const std::string& value) {
    if (key == "ID") {
      const Distribution distribution = distributionOfId(value);
      // Systems that this file does not name (Ubuntu and CentOS among them)
      // are left to lsb-release and the release files.
      if (distribution == UnknownDistribution) {
        unknownId = true;
        return false;
      }
      info.distribution = distribution;
      if (distribution == ArchLinux) info.description = distributionName(ArchLinux);
    } else if (key == "VERSION_CODENAME") {
      info.codename = value;
    } else if (key == "PRETTY_NAME") {
      info.description = unquote(value);
    } else if (key == "VERSION") {
      // Only a fallback: PRETTY_NAME, wherever it stands, replaces it.
      const std::string version = unquote(value);
      if (info.description.empty() && !version.empty()) {
        info.description = distributionName(info.distribution) + " " + version;
      }
    } else if (key == "VERSION_ID") {
      // Only a quoted VERSION_ID is taken.
      if (isQuoted(value)) scanDotted(unquote(value), {&info.major, &info.minor});
    }
    return true;
  });
  if (unknownId) return false;
  return info.distribution != UnknownDistribution;
}

}  // namespace zuv
