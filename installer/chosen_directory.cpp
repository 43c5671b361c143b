// chosen_directory.cpp - ownership and permission checks of --tempdir and --unpack directories.
#include "installer/chosen_directory.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/held_dir.h"

namespace zuv {

// Empty for a negative user gid. Otherwise the group counts as private only when its gid is the
// user's, its name is the user's, and every listed member is the user, so an empty member list
// passes: for user "anna", a group "anna" with members {"anna", "bert"} stops at "bert" and gives
// nothing.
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
  // When the group record cannot be read, privateGroup stays empty, and judgeDirectory then treats
  // any group-writable directory as open to others.
  try {
    owner.privateGroup = privateGroupOf(user, GroupInfo(static_cast<gid_t>(user.gid)));
  } catch (const Exception&) {
    // A primary group without an entry is nobody's private group.
  }
  return owner;
}

DirectoryVerdict judgeDirectory(const struct stat& status, DirectoryUse use,
                                const DirectoryOwner& owner) {
  // A link is reported before the directory test, because a link's mode is not a directory's.
  if (S_ISLNK(status.st_mode)) return DirectoryVerdict::SymbolicLink;
  if (!S_ISDIR(status.st_mode)) return DirectoryVerdict::NotADirectory;
  if (status.st_uid != owner.uid) return DirectoryVerdict::OtherOwner;
  // An Unpack directory is decided by ownership alone, so its mode bits never matter.
  if (use == DirectoryUse::Unpack) return DirectoryVerdict::Accepted;
  // The sticky bit earns no exception: 01777 is still OpenToOthers.
  if (status.st_mode & S_IWOTH) return DirectoryVerdict::OpenToOthers;
  const bool privateGroup = owner.privateGroup && status.st_gid == *owner.privateGroup;
  // Group write passes only for the private group: 0775 with gid 1000 and private group 1000 is
  // Accepted, while 0770 with gid 100 is OpenToOthers.
  if ((status.st_mode & S_IWGRP) && !privateGroup) return DirectoryVerdict::OpenToOthers;
  return DirectoryVerdict::Accepted;
}

ChosenDirectory holdChosenDirectory(const std::string& path, DirectoryUse use, const DirectoryOwner& owner,
                                    bool create) {
  ChosenDirectory chosen;
  fs::HeldDirectory held;
  try {
    held = fs::openHeldDirectory(path, fs::DirectoryTrust{owner.uid, owner.privateGroup}, create,
                                 use == DirectoryUse::Unpack, false);
  } catch (const NoSuchFileError&) {
    return chosen;
  } catch (const FsError& e) {
    // ENOTDIR becomes a verdict only when `path` itself failed; a file above it, as in
    // "file/below", is rethrown.
    if (e.errorNumber() != ENOTDIR || e.location() != path) throw;
    chosen.verdict = DirectoryVerdict::NotADirectory;
    return chosen;
  }
  chosen.created = held.created;
  if (held.finalLink) {
    chosen.verdict = DirectoryVerdict::SymbolicLink;
  } else if (!held.changeable.empty()) {
    chosen.verdict = DirectoryVerdict::ChangeableAbove;
    chosen.changeable = held.changeable;
  } else {
    struct stat status;
    // The held descriptor is judged rather than the path again, so the verdict fits the directory
    // returned.
    held.dir.stat(status);
    chosen.verdict = judgeDirectory(status, use, owner);
    // For any other verdict the returned dir stays unopened.
    if (chosen.verdict == DirectoryVerdict::Accepted) chosen.dir = std::move(held.dir);
  }
  return chosen;
}

}  // namespace zuv
