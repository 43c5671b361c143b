// init_probes.cpp - marker paths and programs of the init systems.
#include "linuxinfo/init_probes.h"

#include <fstream>

#include "linuxinfo/root_path.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/proc/path_lookup.h"

namespace zuv {

namespace {

// A program counts as present when the PATH search yields a non-empty path. Nothing is run.
bool onPath(const char* program) { return !proc::findInPath(program).empty(); }

// Tests existence below root. Failures other than a missing file propagate, which is why
// isUpstart, isOpenRC and isSysV can throw.
bool existsBelow(const std::string& root, const char* path) {
  return fs::exists(rootedPath(root, path), true);
}

}  // namespace

// readLink throws for a missing path or one that is not a link. It is caught here, so this probe
// never throws an Exception.
bool isSystemd(const std::string& root) {
  try {
    return fs::readLink(rootedPath(root, "/sbin/init")).find("systemd") != std::string::npos;
  } catch (const Exception&) {
    // Missing, not a link, unreadable: all just mean "not systemd".
    return false;
  }
}

bool isDocker(const std::string& root) {
  // A missing file leaves the stream unopened, so the first getline fails and the result is false
  // without an exception.
  std::ifstream cgroups(rootedPath(root, "/proc/1/cgroup"));
  std::string line;
  while (std::getline(cgroups, line)) {
    if (line.find(":/docker/") != std::string::npos) return true;
  }
  return false;
}

bool isUpstart(const std::string& root) {
  return existsBelow(root, "/etc/init") && onPath("initctl");
}

bool isOpenRC(const std::string& root) {
  // rc-status is looked up first either way. When /sbin/rc-update exists, rc-update is not
  // searched on PATH.
  const bool rcStatus = onPath("rc-status");
  if (existsBelow(root, "/sbin/rc-update")) return rcStatus;
  return rcStatus && onPath("rc-update");
}

bool isSysV(const std::string& root) {
  const bool runlevels = existsBelow(root, "/etc/rc0.d") || existsBelow(root, "/etc/rc.d/rc0.d");
  return runlevels && existsBelow(root, "/etc/default");
}

// Order decides ties: a systemd link wins even inside a Docker cgroup. An FsError from a later
// probe escapes with no result.
InitSystem detectInitSystem(const std::string& root) {
  if (isSystemd(root)) return Systemd;
  if (isDocker(root)) return Docker;
  if (isUpstart(root)) return Upstart;
  if (isOpenRC(root)) return OpenRC;
  if (isSysV(root)) return SysV;
  return UnknownInit;
}

}  // namespace zuv
