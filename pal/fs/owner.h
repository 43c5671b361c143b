// owner.h - setting the owner of a file or directory (module-internal).
//
// An owner value of -1 stands for the effective uid or gid of the process.
// Failures throw FsError with the location given.
#pragma once

#include <string>

#include "pal/fs/file_attributes.h"

namespace zuv::fs::detail {

/// fchown(fd) to the attributes' owner; FsError with `location`.
void setOwner(int fd, const FileAttributes& attributes, const std::string& location);
/// chown(path) to the attributes' owner; FsError with `path`.
void setOwner(const std::string& path, const FileAttributes& attributes);
/// The text naming a descriptor in an error when no path is known.
std::string descriptorLocation(int fd);

}  // namespace zuv::fs::detail
