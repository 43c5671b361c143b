// chosen_directory.h - whether a directory named on the command line may take installation data.
//
// The install routine runs (as root after elevation) from the --tempdir
// directory, so that one must belong to the user and be writable by nobody
// else; a group-writable directory is fine when the group is the user's own
// private group (umask 002 on such systems). Nothing runs from an --unpack
// directory: it must only belong to the user. A final symbolic link is never
// followed for --tempdir. checkChosenDirectory throws FsError when the status
// cannot be read; the other functions do not throw.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "pal/users.h"

struct stat;

namespace zuv {

/// What the run does with the directory.
enum class DirectoryUse {
  Temporary,  ///< --tempdir: the install routine runs from it
  Unpack,     ///< --unpack: it only receives the data
};

enum class DirectoryVerdict {
  Accepted,
  Missing,        ///< nothing there: the installer makes it itself
  NotADirectory,
  SymbolicLink,   ///< the last component is a link (only for Temporary)
  OtherOwner,     ///< owned by another user than the one the run works for
  OpenToOthers,   ///< writable by others or by a group that is not the user's private one
};

/// The user the run works for, and that user's private group if there is one.
struct DirectoryOwner {
  uid_t uid = 0;
  std::optional<gid_t> privateGroup;
};

/// `primary` (the group record of user.gid) when it bears the user's name and
/// lists no member but the user; else nothing.
std::optional<gid_t> privateGroupOf(const UserInfo& user, const GroupInfo& primary);

/// The effective user of this process with its private group (none when the
/// databases do not know the user or the group).
DirectoryOwner effectiveOwner();

/// Judges the status record of an existing path.
DirectoryVerdict judgeDirectory(const struct stat& status, DirectoryUse use,
                                const DirectoryOwner& owner);

/// Opens `path` without following a final link for Temporary (following it
/// for Unpack) and judges what was opened, so that the record describes the
/// very directory found. Missing for ENOENT; FsError for other failures.
DirectoryVerdict checkChosenDirectory(const std::string& path, DirectoryUse use,
                                      const DirectoryOwner& owner);

}  // namespace zuv
