// held_dir.h - a directory opened once, after checking that nobody but the
// trusted accounts can change it or any directory on the way to it.
//
// The path is resolved here component by component with O_NOFOLLOW; a
// symbolic link on the way is read and its target resolved the same way, so
// every directory that the path really passes through is checked (as OpenSSH
// checks the directories above a key file). The caller then works through the
// returned descriptor (openat, fchdir in a child) and never resolves the path
// again, so a directory renamed or swapped afterwards changes nothing.
//
// openHeldDirectory throws UsageError for a relative path, NoSuchFileError
// for a missing component (without `create`), FsError with errno ENOTDIR for a
// component that is no directory and ELOOP after too many links, else FsError
// with the path of the failing component.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "pal/fs/file.h"

struct stat;

namespace zuv::fs {

/// The accounts that may change a directory that a run relies on: root always,
/// `uid`, and writers through `privateGroup` (a group of `uid` alone).
struct DirectoryTrust {
  uid_t uid = 0;
  std::optional<gid_t> privateGroup;
};

/// Whether someone outside `trust` could add, remove or rename entries of the
/// directory with `status`: an owner who is neither root nor trust.uid, or
/// write permission for others or for a group that is not the private one.
/// A sticky directory (such as /tmp) only lets others remove their own
/// entries, which is harmless above a directory of a trusted owner.
bool othersCanChange(const struct stat& status, const DirectoryTrust& trust);

/// What openHeldDirectory found.
struct HeldDirectory {
  File dir;                 ///< opened O_RDONLY|O_DIRECTORY; closed when refused
  std::string changeable;   ///< the first directory that others could change; empty when held
  bool finalLink = false;   ///< refused: the last component is a link and links there are not followed
  bool created = false;     ///< the last component was made by this call
};

/// Opens the directory `path` (absolute), checking every directory above it
/// and, with `checkFinal`, `path` itself with othersCanChange. With `create`,
/// missing components are made with mode 0700. Without `followFinalLink` a
/// last component that is a symbolic link is refused (finalLink) rather than
/// followed.
HeldDirectory openHeldDirectory(const std::string& path, const DirectoryTrust& trust, bool create,
                                bool followFinalLink = true, bool checkFinal = true);

/// Makes a new directory below `parent` named `prefix` + six random characters
/// with mode 0700 and opens it (O_NOFOLLOW); `name` receives the name.
/// Throws FsError with the name on failure.
File makeTempDirAt(const File& parent, const std::string& prefix, std::string& name);

/// Opens the entry `name` of directory `parent` as a directory, refusing a
/// symbolic link; with `create` a missing one is made with `mode` first.
/// Throws FsError (ENOTDIR, ELOOP for a link) with `where` + "/" + name.
File openSubdirectory(const File& parent, const std::string& name, const std::string& where,
                      bool create = false, mode_t mode = 0755);

/// Replaces the file `name` in directory `dir` with `text` so that nothing
/// already at that name (a file, a link, a FIFO) is followed, opened or
/// written: the text goes to a new file of a random name, which is then
/// renamed over `name`. The new file has `mode`. Throws FsError with
/// `where` + "/" + name; the temporary file is gone then.
void replaceFileAt(const File& dir, const std::string& name, const std::string& text,
                   const std::string& where, mode_t mode = 0644);

}  // namespace zuv::fs
