// lsb_release.cpp - the lsb-release reader (Ubuntu and Linux Mint).
#include "linuxinfo/lsb_release.h"

#include <sstream>

#include "linuxinfo/root_path.h"
#include "linuxinfo/text_fields.h"
#include "pal/fs/fs_ops.h"

namespace zuv {

bool parseLsbRelease(LinuxInfo& info, const std::string& root) {
  const std::string path = rootedPath(root, "/etc/lsb-release");
  if (!fs::exists(path, true)) return false;

  std::istringstream file(releaseFileText(path));
  forEachKeyValue(file, [&info](const std::string& key, const std::string& value) {
    if (key == "DISTRIB_ID") {
      if (value == "Ubuntu") {
        info.distribution = Ubuntu;
      } else if (value == "LinuxMint") {
        info.distribution = LinuxMint;
      }
      return true;
    }
    // The other keys only count once the file has named a known distribution.
    if (info.distribution == UnknownDistribution) return true;
    if (key == "DISTRIB_RELEASE") {
      if (info.distribution == Ubuntu) scanDotted(value, {&info.major, &info.minor});
    } else if (key == "DISTRIB_CODENAME") {
      info.codename = value;
    } else if (key == "DISTRIB_DESCRIPTION") {
      info.description = unquote(value);
    }
    return true;
  });
  return info.distribution != UnknownDistribution;
}

}  // namespace zuv
