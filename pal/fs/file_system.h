// file_system.h - what a file system allows: execution and free space.
//
// fileSystemOf throws NoSuchFileError when the path does not exist and
// FsError, with the path, for any other failure of statvfs.
#pragma once

#include <cstdint>
#include <string>

namespace zuv::fs {

/// The facts of one mounted file system that decide whether data fits on it
/// and whether programs may be started from it.
struct FileSystemFacts {
  bool noExec = false;        ///< mounted "noexec": no program may be executed from it
  std::uint64_t available = 0;  ///< bytes an unprivileged user may still write
};

/// statvfs of the file system that holds `path`.
FileSystemFacts fileSystemOf(const std::string& path);

/// `path` itself when it exists, else its nearest existing ancestor (for a
/// relative path, "." at the latest): the directory whose file system a new
/// `path` would be created on.
std::string nearestExisting(const std::string& path);

}  // namespace zuv::fs
