// root_only_tree.h - whether a place that root is about to write to can be
// changed by an account other than root.
//
// Root may write below a directory only when no other account can change
// what it writes through: every directory on the way (resolved as
// held_dir.h resolves it, links followed and checked) must be root's and
// writable by nobody else, though a sticky one such as /tmp is fine; the
// place itself, when it exists, and everything below it must be root's and
// neither group- nor world-writable, whatever the sticky bit says. Links
// below it are not followed, but must be root's too. The result holds while
// root alone keeps it so: nobody else can change anything that was checked.
// Throws FsError when a component cannot be examined (FsError ENOTDIR for a
// component that is no directory).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zuv::fs {

/// A file or directory that an account other than root could change.
struct ChangeablePart {
  std::string path;
  uid_t owner = 0;
  mode_t mode = 0;
};

/// The first part of the absolute `path` (an ancestor, `path` itself or an
/// entry below it) that an account other than root could change; nothing
/// when root alone can change all of it. A missing `path` is judged by its
/// nearest existing ancestor.
std::optional<ChangeablePart> changeableByOthers(const std::string& path);

}  // namespace zuv::fs
