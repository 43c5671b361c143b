// directory_status.h - test fixtures: the status record of a directory with
// a given mode and owner, for judging functions that take one.
//
// Tests only: header-only, never included by a library.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace zuv::testing {

/// A status record of a directory with `mode`, owned by `uid` and `gid`.
inline struct stat directoryStatus(mode_t mode, uid_t uid, gid_t gid = 0) {
  struct stat status {};
  status.st_mode = S_IFDIR | mode;
  status.st_uid = uid;
  status.st_gid = gid;
  return status;
}

}  // namespace zuv::testing
