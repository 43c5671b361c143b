// root_only_tree.cpp - the walk over a place's ancestors and its tree.
#include "pal/fs/root_only_tree.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/file_system.h"
#include "pal/fs/held_dir.h"
#include "pal/fs/path.h"

namespace zuv::fs {

namespace {
const DirectoryTrust kRootOnly{0, std::nullopt};

/// Root's alone: root's and, unless it is a link (whose mode means nothing),
/// writable by neither its group nor others.
bool rootsAlone(const struct stat& status) {
  if (status.st_uid != 0) return false;
  return S_ISLNK(status.st_mode) || (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

ChangeablePart partOf(const std::string& path, const struct stat& status) {
  return {path, status.st_uid, static_cast<mode_t>(status.st_mode & 07777)};
}

struct DirStream {
  DIR* stream;
  ~DirStream() {
    if (stream) ::closedir(stream);
  }
};

/// The first entry below the open directory `fd` (named `where`) that is not
/// root's alone. Takes over `fd`.
std::optional<ChangeablePart> firstForeignBelow(int fd, const std::string& where) {
  DirStream dir{::fdopendir(fd)};
  if (!dir.stream) {
    const int error = errno;
    ::close(fd);
    throwFsError(FsOp::OpenDir, where, error);
  }
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(dir.stream);
    if (!entry) {
      if (errno != 0) throwFsError(FsOp::Other, where, errno);
      return std::nullopt;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = where + "/" + name;
    struct stat status;
    if (::fstatat(::dirfd(dir.stream), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      throwFsError(FsOp::Stat, path, errno);
    if (!rootsAlone(status)) return partOf(path, status);
    if (!S_ISDIR(status.st_mode)) continue;
    // Root's alone, so nobody can swap it between the check and the open.
    const int sub = ::openat(::dirfd(dir.stream), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) throwFsError(FsOp::OpenDir, path, errno);
    if (std::optional<ChangeablePart> found = firstForeignBelow(sub, path)) return found;
  }
}
}  // namespace

std::optional<ChangeablePart> changeableByOthers(const std::string& path) {
  const std::string place = stripTrailingSlashes(path);
  const std::string existing = nearestExisting(place);
  const bool exists = existing == place;
  // The directories on the way: root's, or sticky; the place itself is judged below.
  HeldDirectory held = openHeldDirectory(existing, kRootOnly, false, true, !exists);
  if (!held.changeable.empty()) {
    struct stat status;
    if (::lstat(held.changeable.c_str(), &status) != 0) throwFsError(FsOp::Stat, held.changeable, errno);
    return partOf(held.changeable, status);
  }
  if (!exists) return std::nullopt;
  struct stat status;
  held.dir.stat(status);
  if (!rootsAlone(status)) return partOf(place, status);
  const int fd = ::openat(held.dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throwFsError(FsOp::OpenDir, place, errno);
  return firstForeignBelow(fd, place == "/" ? "" : place);
}

}  // namespace zuv::fs
