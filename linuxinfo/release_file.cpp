// release_file.cpp - the release files of Gentoo, Debian, CentOS, Red Hat and SUSE.
#include "linuxinfo/release_file.h"

#include <array>
#include <sstream>

#include "app/console/text_format.h"
#include "linuxinfo/root_path.h"
#include "linuxinfo/text_fields.h"
#include "pal/fs/fs_ops.h"

namespace zuv {

namespace {

// A file name under /etc and the distribution its existence implies.
struct ReleaseFile {
  const char* name;
  Distribution distribution;
};

// Searched in this order; CentOS also ships redhat-release, so it comes first.
constexpr std::array<ReleaseFile, 5> kReleaseFiles{{
    {"gentoo-release", Gentoo},
    {"debian_version", Debian},
    {"centos-release", CentOS},
    {"redhat-release", RedHat},
    {"SuSE-release", Sles},
}};

std::string firstLine(const std::string& path) {
  std::istringstream file(releaseFileText(path));
  std::string line;
  std::getline(file, line);
  return line;
}

// Majors 4 to 12 index the table with major - 4, so 10 gives index 6, "buster"; any other major
// keeps the current code name.
std::string debianCodename(int64_t major, const std::string& current) {
  static constexpr std::array<const char*, 9> kNames{
      "etch", "lenny", "squeeze", "wheezy", "jessie", "stretch", "buster", "bullseye", "bookworm"};
  if (major < 4 || major > 12) return current;
  return kNames[static_cast<size_t>(major - 4)];
}

void parseGentoo(LinuxInfo& info, const std::string& path) {
  const std::string line = firstLine(path);
  // Only the last blank-separated word is scanned: "Gentoo Base System release 2.7" gives major 2,
  // minor 7 and "Gentoo 2.7". A line with no blank changes nothing.
  const size_t blank = line.rfind(' ');
  if (blank == std::string::npos) return;
  scanDotted(std::string_view(line).substr(blank + 1), {&info.major, &info.minor});
  info.description = "Gentoo " + std::to_string(info.major) + "." + std::to_string(info.minor);
}

void parseDebian(LinuxInfo& info, const std::string& path) {
  std::istringstream file(releaseFileText(path));
  std::string word;
  // Only the first whitespace-separated word of the file is read as major, minor and patch. The
  // description is built even when the code name stays empty.
  file >> word;
  scanDotted(word, {&info.major, &info.minor, &info.patch});
  info.codename = debianCodename(info.major, info.codename);
  info.description = "Debian " + std::to_string(info.major) + "." + std::to_string(info.minor) + "." +
                     std::to_string(info.patch) + " (" + info.codename + ")";
}

void parseCentOs(LinuxInfo& info, const std::string& path) {
  const auto fields = splitFields(firstLine(path), ' ', false);
  if (fields.size() < 3) return;
  size_t release = 0;
  while (release < fields.size() && fields[release] != "release") ++release;
  if (release + 1 >= fields.size()) return;
  const auto parts = splitFields(fields[release + 1], '.', false);
  // Versions with one part or more than three parts are rejected before any field is set.
  if (parts.size() != 2 && parts.size() != 3) return;
  info.major = toInt(parts[0], -1);
  info.minor = toInt(parts[1], -1);
  info.description = "CentOS " + std::to_string(info.major) + "." + std::to_string(info.minor);
  if (parts.size() == 3) {
    info.patch = toInt(parts[2], -1);
    info.description += "." + std::to_string(info.patch);
  }
}

void parseRedHat(LinuxInfo& info, const std::string& path) {
  const auto fields = splitFields(firstLine(path), ' ', false);
  // "Red Hat Enterprise Linux Server release 7.9 (Maipo)" has eight fields: field 6 is "7.9"
  // (major 7, minor 9) and field 7 "(Maipo)" gives the code name Maipo once its first and last
  // characters are cut.
  if (fields.size() < 8 || toLowerCopy(fields[0]) != "red" || toLowerCopy(fields[1]) != "hat") return;
  scanDotted(fields[6], {&info.major, &info.minor});
  // Field 8 is the code name in parentheses.
  if (fields[7].size() > 2) info.codename = fields[7].substr(1, fields[7].size() - 2);
  info.description = "Red Hat " + std::to_string(info.major) + "." + std::to_string(info.minor) +
                     " (" + info.codename + ")";
}

void parseSuse(LinuxInfo& info, const std::string& path) {
  std::istringstream file(releaseFileText(path));
  forEachKeyValue(file, [&info](const std::string& key, const std::string& value) {
    if (key == "VERSION") {
      scanDotted(value, {&info.major});
    } else if (key == "PATCHLEVEL") {
      scanDotted(value, {&info.minor});
    }
    return true;
  });
  // VERSION 12 and PATCHLEVEL 3 give "SLES12 SP3"; the text depends only on info.distribution,
  // which searchReleaseFiles sets to Sles for SuSE-release.
  info.description = std::string(info.distribution == Sles ? "SLES" : "SLED") +
                     std::to_string(info.major) + " SP" + std::to_string(info.minor);
}

}  // namespace

bool searchReleaseFiles(LinuxInfo& info, const std::string& root) {
  for (const ReleaseFile& entry : kReleaseFiles) {
    const std::string path = rootedPath(root, std::string("/etc/") + entry.name);
    if (fs::exists(path, true)) {
      // The distribution must be set before parseReleaseFile, which chooses the parser by it. The
      // search stops at the first file that exists, even if its parser reads nothing from it.
      info.distribution = entry.distribution;
      parseReleaseFile(info, path);
      return true;
    }
  }
  return false;
}

void parseReleaseFile(LinuxInfo& info, const std::string& path) {
  switch (info.distribution) {
    case Gentoo: parseGentoo(info, path); break;
    case Debian: parseDebian(info, path); break;
    case CentOS: parseCentOs(info, path); break;
    case RedHat: parseRedHat(info, path); break;
    case Sles:
    case Sled: parseSuse(info, path); break;
    default: break;
  }
}

}  // namespace zuv
