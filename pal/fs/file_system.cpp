// file_system.cpp - statvfs of a path's file system.
#include "pal/fs/file_system.h"

#include <errno.h>
#include <sys/statvfs.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"

namespace zuv::fs {

FileSystemFacts fileSystemOf(const std::string& path) {
  struct statvfs facts;
  if (::statvfs(path.c_str(), &facts) != 0) throwFsError(FsOp::Stat, path, errno);
  FileSystemFacts result;
  result.noExec = (facts.f_flag & ST_NOEXEC) != 0;
  result.available = static_cast<std::uint64_t>(facts.f_bavail) * facts.f_frsize;
  return result;
}

namespace {
// Nothing exists below a file: a path through one counts as missing here.
bool presentAt(const std::string& path) {
  try {
    return exists(path, true);
  } catch (const FsError& e) {
    if (e.errorNumber() == ENOTDIR) return false;
    throw;
  }
}
}  // namespace

std::string nearestExisting(const std::string& path) {
  std::string current = stripTrailingSlashes(path);
  while (!presentAt(current)) {
    const std::size_t slash = current.rfind('/');
    if (slash == std::string::npos) return ".";
    current = slash == 0 ? "/" : current.substr(0, slash);
  }
  return current;
}

}  // namespace zuv::fs
