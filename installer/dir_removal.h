// dir_removal.h - removing a directory of the run's own, whatever happened before.
#pragma once

#include <string>

namespace zuv {

/// Removes `directory` and its contents in this process; where that fails
/// (a tree deeper than the descriptors left), with `rm -rf` past the quit
/// gate, as it also serves after a quit. False, reported on standard error
/// ("Couldn't delete tmp dir %s" and the first error), when it stays.
bool removeDirQuietly(const std::string& directory);

}  // namespace zuv
