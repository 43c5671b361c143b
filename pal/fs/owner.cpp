// owner.cpp - chown and fchown with -1 standing for the effective ids.
#include "pal/fs/owner.h"

#include <errno.h>
#include <unistd.h>

#include "pal/errno_map.h"

namespace zuv::fs::detail {
namespace {

// Maps -1 to the effective id, so chown and fchown always receive an explicit owner; for example,
// -1 with euid 1000 gives 1000.
uid_t uidOf(const FileAttributes& attributes) {
  return attributes.uid == -1 ? geteuid() : static_cast<uid_t>(attributes.uid);
}

gid_t gidOf(const FileAttributes& attributes) {
  return attributes.gid == -1 ? getegid() : static_cast<gid_t>(attributes.gid);
}

}  // namespace

// The descriptor carries no path, so the error names the caller's `location`, such as
// descriptorLocation(5), which gives "descriptor 5".
void setOwner(int fd, const FileAttributes& attributes, const std::string& location) {
  if (::fchown(fd, uidOf(attributes), gidOf(attributes)) != 0) throwFsError(FsOp::Other, location, errno);
}

// The failing path itself becomes the error's location.
void setOwner(const std::string& path, const FileAttributes& attributes) {
  if (::chown(path.c_str(), uidOf(attributes), gidOf(attributes)) != 0) throwFsError(FsOp::Other, path, errno);
}

std::string descriptorLocation(int fd) { return "descriptor " + std::to_string(fd); }

}  // namespace zuv::fs::detail
