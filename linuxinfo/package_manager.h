// package_manager.h - the installed packages and their versions, from the
// distribution's package manager.
//
// One class per package-manager family knows the command line that prints one
// "name version" line per package; the base runs it and parses the output.
// installedPackages() throws RuntimeError: "Invalid package list line <line>"
// for a line that is not exactly a name and a version, "Unable to call
// '<program>'" when the tool is missing or fails (its error output, when it
// wrote any, is the cause); OsError when the pipes or the fork fail.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "linuxinfo/distribution.h"

namespace zuv {

/// One installed package.
struct PackageEntry {
  std::string name;
  std::string version;
  bool operator==(const PackageEntry&) const = default;
};

/// The packages in the order in which the tool printed them.
using PackageList = std::vector<PackageEntry>;

/// Writes the name, a blank and the version.
std::ostream& operator<<(std::ostream& out, const PackageEntry& entry);

class PackageManager {
 public:
  virtual ~PackageManager() = default;
  /// The installed packages; throws as stated at the top.
  virtual PackageList installedPackages() const = 0;

 protected:
  /// Runs `program` (a bare name, found through PATH when it is executed) with
  /// `arguments`, reads its output as "name version" lines and waits for it.
  /// Its error output is collected meanwhile, so neither stream can block the tool.
  static PackageList queryPackages(const std::string& program, const std::vector<std::string>& arguments);
};

/// Debian and Ubuntu: dpkg-query.
class DpkgPackageManager : public PackageManager {
 public:
  PackageList installedPackages() const override;
};

/// Red Hat, CentOS, SUSE and Amazon Linux: rpm.
class RpmPackageManager : public PackageManager {
 public:
  PackageList installedPackages() const override;
};

/// Arch Linux: pacman.
class PacmanPackageManager : public PackageManager {
 public:
  PackageList installedPackages() const override;
};

/// Gentoo: qlist; names are category/package.
class EmergePackageManager : public PackageManager {
 public:
  PackageList installedPackages() const override;
};

namespace detail {
/// The packages of a tool's output, one "name version" line each; a final
/// line feed ends the last line and starts no new one. RuntimeError "Invalid
/// package list line <line>" for any other line.
PackageList parsePackageLines(const std::string& output);
}  // namespace detail

/// The package manager of `distribution`; null for Linux Mint and for an
/// unrecognised distribution.
std::unique_ptr<PackageManager> packageManagerFor(Distribution distribution);

}  // namespace zuv
