// chosen_directory.h - whether a directory named on the command line may take installation data.
//
// The install routine may run from the --tempdir directory, so that one must
// belong to the user and be writable by nobody else; a group-writable
// directory is fine when the group is the user's own private group (umask 002
// on such systems). Nothing runs from an --unpack directory: it must only
// belong to the user. Above either, no directory may be one that someone but
// root or the user could change (a sticky one such as /tmp is fine). A final
// symbolic link is never followed for --tempdir. The directory is opened once
// and then used through its descriptor. holdChosenDirectory throws FsError
// when the path cannot be walked or made; the other functions do not throw.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "pal/fs/file.h"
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
  ChangeableAbove,  ///< a directory above it could be changed by others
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

/// A chosen directory as holdChosenDirectory found it.
struct ChosenDirectory {
  DirectoryVerdict verdict = DirectoryVerdict::Missing;
  fs::File dir;             ///< open when Accepted
  std::string changeable;   ///< ChangeableAbove: the directory that others could change
  bool created = false;     ///< made by this call (with `create`)
};

/// Walks to `path` (absolute) checking every directory on the way, without
/// following a final link for Temporary (following it for Unpack), makes it
/// with its missing parents (mode 0700) when `create`, and judges what was
/// opened, so that the verdict describes the very directory held. Missing
/// for ENOENT without `create`; NotADirectory when `path` itself is no
/// directory; FsError for other failures, a file above `path` included.
ChosenDirectory holdChosenDirectory(const std::string& path, DirectoryUse use, const DirectoryOwner& owner,
                                    bool create);

}  // namespace zuv
