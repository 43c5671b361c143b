// work_dir.h - the directory that receives the unpacked archive.
//
// It is either made by the run (zuv_install.XXXXXX, mode 0700, below /tmp,
// --tempdir or a root-only directory) or the one the user named (checked by
// chosen_directory.h). Either way it is opened once and held, and locked, so
// that no other installer unpacks into it while this run uses it; everything
// in it is reached through the descriptor.
#pragma once

#include <optional>
#include <string>

#include "pal/fs/file.h"
#include "pal/fs/lock.h"

namespace zuv {

class WorkDir {
 public:
  /// Makes a new zuv_install.XXXXXX below the held `parent`, found at
  /// `parentPath`, and holds and locks it. FsError when it cannot be made.
  void makeBelow(const std::string& parentPath, const fs::File& parent);
  /// Holds `dir`, opened at `path`; `created`: the run made it for the user.
  void adopt(const std::string& path, fs::File dir, bool created);
  /// Names the directory before it is held or made: the path alone, for the
  /// messages of a step that fails to hold it.
  void name(const std::string& path) {
    path_ = path;
    ownMade_ = namedMade_ = false;
  }
  /// Takes the exclusive lock; false when another installer holds it.
  bool lock();
  /// True when the directory has no entries. FsError when it cannot be read.
  bool isEmpty() const;
  /// Removes the directory and its contents (dir_removal.h); false, reported, when it stays.
  bool remove() const;

  const std::string& path() const { return path_; }
  const fs::File& handle() const { return handle_; }
  bool isHeld() const { return handle_.isOpen(); }
  /// The run made it (zuv_install.XXXXXX), not the user.
  bool isOwnMade() const { return ownMade_; }
  /// The user named it, and the run made it because it did not exist.
  bool isNamedMade() const { return namedMade_; }

 private:
  std::string path_;
  fs::File handle_;
  std::optional<fs::Lock> lock_;
  bool ownMade_ = false;
  bool namedMade_ = false;
};

}  // namespace zuv
