// chosen_directory.cpp - ownership and permission checks of --tempdir and --unpack directories.
#include "installer/chosen_directory.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/file.h"

namespace zuv {

std::optional<gid_t> privateGroupOf(const UserInfo& user, const GroupInfo& primary) {
  if (user.gid < 0 || primary.gid != user.gid || primary.name != user.name) return std::nullopt;
  for (const std::string& member : primary.members)
    if (member != user.name) return std::nullopt;
  return static_cast<gid_t>(primary.gid);
}

DirectoryOwner effectiveOwner() {
  DirectoryOwner owner;
  const UserInfo user = effectiveUser();
  owner.uid = static_cast<uid_t>(user.uid);
  try {
    owner.privateGroup = privateGroupOf(user, GroupInfo(static_cast<gid_t>(user.gid)));
  } catch (const Exception&) {
    // A primary group without an entry is nobody's private group.
  }
  return owner;
}

DirectoryVerdict judgeDirectory(const struct stat& status, DirectoryUse use,
                                const DirectoryOwner& owner) {
  if (S_ISLNK(status.st_mode)) return DirectoryVerdict::SymbolicLink;
  if (!S_ISDIR(status.st_mode)) return DirectoryVerdict::NotADirectory;
  if (status.st_uid != owner.uid) return DirectoryVerdict::OtherOwner;
  if (use == DirectoryUse::Unpack) return DirectoryVerdict::Accepted;
  if (status.st_mode & S_IWOTH) return DirectoryVerdict::OpenToOthers;
  const bool privateGroup = owner.privateGroup && status.st_gid == *owner.privateGroup;
  if ((status.st_mode & S_IWGRP) && !privateGroup) return DirectoryVerdict::OpenToOthers;
  return DirectoryVerdict::Accepted;
}

DirectoryVerdict checkChosenDirectory(const std::string& path, DirectoryUse use,
                                      const DirectoryOwner& owner) {
  // O_PATH needs no permission on the directory itself; with O_NOFOLLOW it
  // opens a final link as the link, which fstat then reports.
  int flags = O_PATH | O_CLOEXEC;
  if (use == DirectoryUse::Temporary) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENOENT) return DirectoryVerdict::Missing;
    throwFsError(FsOp::Stat, path, errno);
  }
  fs::File opened;
  opened.adoptDescriptor(fd, path);
  struct stat status;
  opened.stat(status);
  return judgeDirectory(status, use, owner);
}

}  // namespace zuv
