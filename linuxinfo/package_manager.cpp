// package_manager.cpp - the package-manager command lines and the parser of their output.
#include "linuxinfo/package_manager.h"

#include <ostream>

#include "linuxinfo/text_fields.h"
#include "pal/error.h"
#include "pal/proc/piped_child.h"

namespace zuv {

// Splits the output at line feeds. A final line feed sets start to the size, so no empty last line
// is parsed, and empty output never enters the loop and gives an empty list.
PackageList detail::parsePackageLines(const std::string& output) {
  PackageList packages;
  std::string::size_type start = 0;
  while (start < output.size()) {
    std::string::size_type end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    const std::vector<std::string> fields = splitFields(line, ' ', false);
    if (fields.size() != 2) throw RuntimeError("Invalid package list line " + line);
    packages.push_back({fields[0], fields[1]});
    start = end + 1;
  }
  return packages;
}

std::ostream& operator<<(std::ostream& out, const PackageEntry& entry) {
  return out << entry.name << ' ' << entry.version;
}

PackageList PackageManager::queryPackages(const std::string& program,
                                          const std::vector<std::string>& arguments) {
  proc::PipedChild tool;
  tool.arguments().push_back(program);
  tool.arguments().insert(tool.arguments().end(), arguments.begin(), arguments.end());
  std::string output;
  std::string errors;
  // communicate() serves both pipes at once: a tool that fills its error pipe
  // while we still wait for its output cannot block.
  const bool succeeded = tool.communicate(nullptr, &output, &errors);
  // A malformed line says more than the exit status, so it is reported first.
  PackageList packages = detail::parsePackageLines(output);
  // The trimmed error output becomes the cause. A tool that wrote nothing to it, such as one
  // killed by a signal, gives only the "Unable to call" message.
  if (!succeeded) {
    const std::string message = "Unable to call '" + program + "'";
    const std::string reason = trimWhiteSpace(errors);
    if (reason.empty()) throw RuntimeError(message);
    throw RuntimeError(message, RuntimeError(reason));
  }
  return packages;
}

PackageList DpkgPackageManager::installedPackages() const {
  return queryPackages("dpkg-query", {"-f", "${Package} ${Version}\n", "--show"});
}

PackageList RpmPackageManager::installedPackages() const {
  return queryPackages("rpm", {"-qa", "--queryformat", "%{name} %{version}\n"});
}

PackageList PacmanPackageManager::installedPackages() const { return queryPackages("pacman", {"-Q"}); }

PackageList EmergePackageManager::installedPackages() const {
  return queryPackages("qlist", {"--installed", "--format", "%[CATEGORY]/%[PN] %[PV]"});
}

// LinuxMint, UnknownDistribution and any other value not listed fall to default and get null, so
// callers must test the result before calling installedPackages().
std::unique_ptr<PackageManager> packageManagerFor(Distribution distribution) {
  switch (distribution) {
    case Ubuntu:
    case Debian:
      return std::make_unique<DpkgPackageManager>();
    case CentOS:
    case RedHat:
    case OpenSuse:
    case Sles:
    case Sled:
    case AmazonLinux:
      return std::make_unique<RpmPackageManager>();
    case ArchLinux:
      return std::make_unique<PacmanPackageManager>();
    case Gentoo:
      return std::make_unique<EmergePackageManager>();
    default:
      return nullptr;
  }
}

}  // namespace zuv
