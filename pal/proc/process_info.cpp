// process_info.cpp - executable path and process table from /proc.
#include "pal/proc/process_info.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>

#include "pal/errno_map.h"
#include "pal/fs/path.h"
#include "pal/proc/path_lookup.h"

namespace zuv::proc {

namespace {

struct ProgramStart {
  bool recorded = false;
  std::string argv0;
  std::string startDirectory;
};

ProgramStart& programStart() {
  static ProgramStart start;
  return start;
}

std::string fromRecordedStart() {
  const ProgramStart& start = programStart();
  if (!start.recorded) throwOsError(OsOp::Generic, ENOENT);
  std::string path = fs::stripTrailingSlashes(start.argv0);
  if (path.find('/') == std::string::npos) {
    // A bare name was found by the shell on PATH, not in the start directory.
    const std::string found = findInPath(path);
    if (!found.empty()) path = found;
  }
  if (!fs::isAbsolute(path)) path = start.startDirectory + "/" + path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) throwErrno();
  return resolved;
}

}  // namespace

void recordProgramStart(const std::string& argv0, const std::string& startDirectory) {
  ProgramStart& start = programStart();
  start.recorded = true;
  start.argv0 = argv0;
  start.startDirectory = startDirectory;
}

std::string exePath() { return detail::exePathFrom("/proc/self/exe"); }

std::string exeDirectory() { return fs::dirName(exePath()); }

std::string programName() { return detail::programNameOf(exePath()); }

std::map<pid_t, std::string> processTable() { return detail::processTableAt("/proc"); }

std::vector<pid_t> descendantsOf(pid_t ancestor) { return detail::descendantsAt("/proc", ancestor); }

std::optional<uid_t> invokingAccount() { return detail::invokingAccountAt("/proc", ::getpid()); }

namespace detail {

std::string exePathFrom(const std::string& selfExeLink) {
  char target[4096];
  const ssize_t length = ::readlink(selfExeLink.c_str(), target, sizeof target - 1);
  if (length > 0) return std::string(target, static_cast<std::size_t>(length));
  return fromRecordedStart();
}

std::string programNameOf(const std::string& path) {
  const std::string name = fs::baseName(path);
  return name.substr(0, name.find('.'));
}

namespace {

// Calls `visit(pid, value)` for every process whose status file has a line
// `field`; the value is what follows the first colon, without leading blanks.
template <typename Visit>
void forEachStatusField(const std::string& procRoot, const char* field, Visit visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(procRoot.c_str()), &::closedir);
  if (!dir) throwFsError(FsOp::OpenDir, procRoot, errno);
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    // A process may end between the listing and the read: it is then left out.
    std::ifstream status(procRoot + "/" + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      const auto colon = line.find(':');
      if (colon == std::string::npos || line.compare(0, colon, field) != 0) continue;
      // Split at the first colon only: a process name may contain colons.
      const auto value = line.find_first_not_of(" \t", colon + 1);
      visit(static_cast<pid_t>(std::atol(entry->d_name)),
            value == std::string::npos ? std::string() : line.substr(value));
      break;
    }
  }
}

/// The values of the status lines "PPid" and "Uid" of process `pid`; false
/// when the file cannot be read or lacks either.
bool parentAndRealUid(const std::string& procRoot, pid_t pid, pid_t& parent, uid_t& realUid) {
  std::ifstream status(procRoot + "/" + std::to_string(pid) + "/status");
  bool hasParent = false, hasUid = false;
  for (std::string line; std::getline(status, line) && !(hasParent && hasUid);) {
    if (line.compare(0, 5, "PPid:") == 0) {
      parent = static_cast<pid_t>(std::atol(line.c_str() + 5));
      hasParent = true;
    } else if (line.compare(0, 4, "Uid:") == 0) {
      realUid = static_cast<uid_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
      hasUid = true;
    }
  }
  return hasParent && hasUid;
}

}  // namespace

std::optional<uid_t> invokingAccountAt(const std::string& procRoot, pid_t pid) {
  pid_t parent = 0;
  uid_t realUid = 0;
  if (!parentAndRealUid(procRoot, pid, parent, realUid)) return std::nullopt;
  // At most as deep as any process tree: a table read while pids were reused
  // could hold a loop.
  for (int depth = 0; depth < 4096 && parent > 0; ++depth) {
    if (!parentAndRealUid(procRoot, parent, parent, realUid)) return std::nullopt;
    if (realUid != 0) return realUid;
  }
  return std::nullopt;
}

std::map<pid_t, std::string> processTableAt(const std::string& procRoot) {
  std::map<pid_t, std::string> table;
  forEachStatusField(procRoot, "Name", [&table](pid_t pid, std::string name) { table[pid] = std::move(name); });
  return table;
}

std::vector<pid_t> descendantsAt(const std::string& procRoot, pid_t ancestor) {
  std::multimap<pid_t, pid_t> children;
  forEachStatusField(procRoot, "PPid", [&children](pid_t pid, const std::string& parent) {
    children.emplace(static_cast<pid_t>(std::atol(parent.c_str())), pid);
  });
  std::vector<pid_t> found;
  std::vector<pid_t> open{ancestor};
  while (!open.empty()) {
    const pid_t parent = open.back();
    open.pop_back();
    auto [first, last] = children.equal_range(parent);
    for (auto child = first; child != last; ++child) {
      // A pid already seen (a table read while processes came and went) is not followed twice.
      if (child->second == ancestor || std::find(found.begin(), found.end(), child->second) != found.end())
        continue;
      found.push_back(child->second);
      open.push_back(child->second);
    }
  }
  return found;
}

}  // namespace detail

}  // namespace zuv::proc
