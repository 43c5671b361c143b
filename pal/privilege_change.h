// privilege_change.h - dropping root rights for a while or for good, and getting them back.
//
// A temporary change sets only the effective user and group ids; the saved ids
// keep root, so restoreIdentity() (or tryRegainRoot()) can return to it. A
// permanent change sets the real, effective and saved ids, and is checked: a
// process that can still become root afterwards throws. Identity changes apply
// to every thread of the process; make them while no other thread depends on it.
//
// Errors: OsError with errno from a failing system call; RuntimeError
// "Privilege change silently failed?!" when the new ids are not in force,
// "Permanent privilege change isn't permanent?!" when root can be regained
// after a permanent change; UsageError "No previous privilege information
// stored" from restoreIdentity() without a temporary change. After a failed
// check the process is in whatever state the system calls left; treat it as fatal.
#pragma once

#include <sys/types.h>

#include <set>

#include "pal/users.h"

namespace zuv {

/// The user and group to change to.
struct IdentityTarget {
  uid_t uid;
  gid_t gid;
};

/// Remembers what a temporary change replaced, so that it can be undone.
class PrivilegeChange {
 public:
  /// Changes the effective (temporary) or all (permanent) user and group ids
  /// to `target`, groups first. With `clearGroups` the supplementary groups
  /// are cleared before, and a temporary change puts them back on restore.
  void changeIdentity(IdentityTarget target, bool permanent, bool clearGroups);

  /// Undoes the last temporary change: the previous effective ids, then the
  /// previous supplementary groups when they were cleared.
  void restoreIdentity();

  /// True after a temporary change until it is undone.
  bool stored() const { return stored_; }

 private:
  bool stored_ = false;
  UserInfo previous_;
  bool groupsChanged_ = false;
  std::set<gid_t> previousGroups_;
};

/// True when the effective uid is 0, or seteuid(0) succeeds (and stays in
/// force), or else the effective gid is 0 or setegid(0) succeeds. Never throws.
bool tryRegainRoot();

}  // namespace zuv
