// fs_ops.cpp - file-system operations on paths.
#include "pal/fs/fs_ops.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/dir.h"
#include "pal/fs/owner.h"
#include "pal/fs/path.h"
#include "pal/text_domains.h"

namespace zuv::fs {
namespace {

// getcwd and readLink use buffers of this size, so a longer working directory makes getcwd fail
// and a longer link target is cut.
constexpr size_t kPathBuffer = 4096;

bool isDirectory(const std::string& path, bool followLinks) {
  struct stat record;
  // statPath throws for a missing path rather than returning false.
  statPath(path, record, followLinks);
  return S_ISDIR(record.st_mode);
}

}  // namespace

std::string currentDir() {
  char buffer[kPathBuffer];
  // getcwd also fails when the working directory has been removed; expandPath turns that failure
  // into its own error.
  if (!::getcwd(buffer, sizeof buffer)) throwErrno();
  return buffer;
}

void changeDir(const std::string& path) {
  if (::chdir(path.c_str()) != 0) throwFsError(FsOp::Other, path, errno);
}

bool exists(const std::string& path, bool followLinks) {
  struct stat record;
  int result = followLinks ? ::stat(path.c_str(), &record) : ::lstat(path.c_str(), &record);
  if (result == 0) return true;
  // Only ENOENT means absent. Any other failure, such as ENOTDIR for a regular file in the path,
  // is thrown.
  if (errno == ENOENT) return false;
  throwFsError(FsOp::Stat, path, errno);
}

bool fileExists(const std::string& path) { return exists(path, true); }

void statPath(const std::string& path, struct ::stat& record, bool followLinks) {
  int result = followLinks ? ::stat(path.c_str(), &record) : ::lstat(path.c_str(), &record);
  if (result != 0) throwFsError(FsOp::Stat, path, errno);
}

void renamePath(const std::string& from, const std::string& to, uint32_t flags) {
  // Without kRenameOverwrite, an existing destination (links followed) gives EEXIST as OsError
  // with no path, because rename(2) alone would replace it.
  if (!(flags & kRenameOverwrite) && exists(to, true)) throwOsError(OsOp::Generic, EEXIST);
  // The error location joins both paths as "from -> to".
  if (::rename(from.c_str(), to.c_str()) != 0) throwFsError(FsOp::Rename, from + " -> " + to, errno);
}

void unlinkPath(const std::string& path) {
  if (::unlink(path.c_str()) != 0) throwFsError(FsOp::Unlink, path, errno);
}

void removeDir(const std::string& path) {
  if (::rmdir(path.c_str()) != 0) throwFsError(FsOp::Other, path, errno);
}

void removePath(const std::string& path) {
  // Links are not followed, so a link to a directory is unlinked, not passed to rmdir.
  if (isDirectory(path, false))
    removeDir(path);
  else
    unlinkPath(path);
}

// Removes depth first: each subdirectory is emptied and removed before its parent.
void removeTree(const std::string& path) {
  std::string root = stripTrailingSlashes(path);
  // A link given as the tree is removed itself: following it would empty a
  // directory outside the tree.
  struct stat self;
  statPath(root, self, false);
  if (S_ISLNK(self.st_mode)) return unlinkPath(root);
  {
    Dir dir(root);
    struct stat record;
    while (dir.next()) {
      // For the root "/", the entry becomes "/x" rather than "//x".
      std::string entry = (root == "/" ? "" : root) + "/" + dir.name();
      // Links are not followed, so a link to a directory is unlinked rather than descended into.
      dir.statEntry(record, false);
      if (S_ISDIR(record.st_mode))
        removeTree(entry);
      else
        unlinkPath(entry);
    }
  }
  removeDir(root);
}

std::string readLink(const std::string& path) {
  char buffer[kPathBuffer];
  ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0) throwFsError(FsOp::ReadLink, path, errno);
  // readlink fills the buffer without a terminator and cuts silently.
  if (static_cast<size_t>(length) >= sizeof buffer) length = sizeof buffer - 1;
  return std::string(buffer, static_cast<size_t>(length));
}

void makeLink(const std::string& linkPath, const std::string& target) {
  if (::symlink(target.c_str(), linkPath.c_str()) != 0) throwFsError(FsOp::MakeLink, linkPath, errno);
}

void makeDir(const std::string& path, const std::optional<FileAttributes>& attributes) {
  // Without attributes the mode is 0777, less the umask.
  mode_t mode = attributes ? static_cast<mode_t>(attributes->mode) : 0777;
  if (::mkdir(path.c_str(), mode) != 0) throwFsError(FsOp::MakeDir, path, errno);
  if (attributes && attributes->hasOwner()) detail::setOwner(path, *attributes);
}

// Tries the full path first. On ENOENT it cuts off the last component and records the slash
// position, until a mkdir succeeds or hits an existing parent. It then creates downward. For
// "/a/b/c" with only "/a" present, cuts becomes [4, 2], then "/a/b" and "/a/b/c" are made.
void makeDirs(const std::string& path, const std::optional<FileAttributes>& attributes) {
  const std::string full = stripTrailingSlashes(path);
  std::vector<size_t> cuts;  // longest first
  std::string level = full;
  for (;;) {
    try {
      makeDir(level, attributes);
      break;
    } catch (const NoSuchFileError& e) {
      size_t slash = level.rfind('/');
      // With no slash left to cut, the failure is thrown for the caller's full path.
      if (slash == std::string::npos) throwFsError(FsOp::Other, path, e.errorNumber());
      cuts.push_back(slash);
      level.resize(slash);
    } catch (const FileExistsError&) {
      // Another process made this parent meanwhile; the full path itself existing is an error.
      if (cuts.empty()) throw;
      break;
    }
  }
  while (!cuts.empty()) {
    // The last cut belongs to the level just made or found existing. The next longer cut, or the
    // full path once none is left, is the one to create.
    cuts.pop_back();
    level = cuts.empty() ? full : full.substr(0, cuts.back());
    try {
      makeDir(level, attributes);
    } catch (const FileExistsError&) {
      // Made concurrently by someone else: what we wanted is there.
    }
  }
}

void changeMode(const std::string& path, const FileAttributes& attributes) {
  if (::chmod(path.c_str(), static_cast<mode_t>(attributes.mode)) != 0) throwFsError(FsOp::Other, path, errno);
}

void changeMode(int fd, const FileAttributes& attributes) {
  if (::fchmod(fd, static_cast<mode_t>(attributes.mode)) != 0)
    throwFsError(FsOp::Other, detail::descriptorLocation(fd), errno);
}

void changeOwner(const std::string& path, const FileAttributes& attributes) { detail::setOwner(path, attributes); }

void changeOwner(int fd, const FileAttributes& attributes) {
  detail::setOwner(fd, attributes, detail::descriptorLocation(fd));
}

void makeFifo(const std::string& path, uint32_t mode) {
  if (::mkfifo(path.c_str(), static_cast<mode_t>(mode)) != 0) throwFsError(FsOp::Other, path, errno);
}

std::string canonicalPath(const std::string& path) {
  char buffer[PATH_MAX];
  // realpath resolves every link and fails when any component is missing.
  if (!::realpath(path.c_str(), buffer)) throwFsError(FsOp::Other, path, errno);
  return buffer;
}

// Only a leading "." or ".." is resolved against the working directory. For "../x", the base
// becomes dirName of the working directory, and the remaining components are appended to its
// parts.
std::string expandPath(const std::string& path) {
  std::vector<std::string> components = splitPath(path);
  // Nothing is resolved textually beyond the working directory: a ".." after
  // a symbolic link leads elsewhere than the text suggests.
  if (isAbsolute(path)) return joinPath(components, true);
  std::string base;
  try {
    base = stripTrailingSlashes(currentDir());
  } catch (const Exception& e) {
    // currentDir() fails when, for example, the working directory has been removed.
    throw RuntimeError(palText("can't expand path, because CWD doesn't exist"), e);
  }
  auto rest = components.begin();
  if (rest != components.end() && (*rest == "." || *rest == "..")) {
    if (*rest == "..") base = dirName(base);
    ++rest;
  }
  std::vector<std::string> expanded = splitPath(base);
  expanded.insert(expanded.end(), rest, components.end());
  return joinPath(expanded, true);
}

}  // namespace zuv::fs
