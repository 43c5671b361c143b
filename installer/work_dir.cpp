// work_dir.cpp - making, holding, locking and removing the work directory.
#include "installer/work_dir.h"

#include "installer/dir_removal.h"
#include "pal/fs/dir.h"
#include "pal/fs/held_dir.h"

namespace zuv {

void WorkDir::makeBelow(const std::string& parentPath, const fs::File& parent) {
  std::string name;
  handle_ = fs::makeTempDirAt(parent, "zuv_install.", name);
  // A parent of "/" gives "/zuv_install.XXXXXX" rather than a doubled slash; any other parent is
  // joined to the name with one "/".
  path_ = (parentPath == "/" ? "" : parentPath) + "/" + name;
  ownMade_ = true;
  namedMade_ = false;
  lock();
}

// Unlike makeBelow, adopt takes no lock; a caller that needs one calls lock() afterwards.
void WorkDir::adopt(const std::string& path, fs::File dir, bool created) {
  path_ = path;
  handle_ = std::move(dir);
  ownMade_ = false;
  namedMade_ = created;
}

bool WorkDir::lock() {
  // emplace replaces any lock held before.
  lock_.emplace(handle_);
  return lock_->tryLockExclusive();
}

bool WorkDir::isEmpty() const {
  fs::Dir entries;
  entries.open(handle_.fd(), path_);
  // The directory counts as empty when the first next() yields no entry.
  return !entries.next();
}

bool WorkDir::remove() const { return removeDirQuietly(path_); }

}  // namespace zuv
