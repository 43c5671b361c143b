// lsb_release.cpp - the lsb-release reader (Ubuntu and Linux Mint).
#include "linuxinfo/lsb_release.h"

#include <fstream>

#include "linuxinfo/root_path.h"
#include "linuxinfo/text_fields.h"
#include "pal/fs/fs_ops.h"

namespace zuv {

bool parseLsbRelease(LinuxInfo& info, const std::string& root) {
  const std::string path = rootedPath(root, "/etc/lsb-release");
  if (!fs::exists(path, true)) return false;

  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const auto fields = splitFields(line, '=', true);
    if (fields.size() < 2) continue;
    const std::string& key = fields[0];
    const std::string& value = fields[1];
    if (key == "DISTRIB_ID") {
      if (value == "Ubuntu") {
        info.distribution = Ubuntu;
      } else if (value == "LinuxMint") {
        info.distribution = LinuxMint;
      }
      continue;
    }
    // The other keys only count once the file has named a known distribution.
    if (info.distribution == UnknownDistribution) continue;
    if (key == "DISTRIB_RELEASE") {
      if (info.distribution == Ubuntu) scanDotted(value, {&info.major, &info.minor});
    } else if (key == "DISTRIB_CODENAME") {
      info.codename = value;
    } else if (key == "DISTRIB_DESCRIPTION") {
      info.description = unquote(value);
    }
  }
  return info.distribution != UnknownDistribution;
}

}  // namespace zuv
