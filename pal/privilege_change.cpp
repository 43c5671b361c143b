// privilege_change.cpp - setres[ug]id with the consistency checks.
#include "pal/privilege_change.h"

#include <unistd.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/supplementary_groups.h"

namespace zuv {

namespace {

constexpr uid_t kKeepUid = static_cast<uid_t>(-1);
constexpr gid_t kKeepGid = static_cast<gid_t>(-1);

void setGroupIds(gid_t gid, bool permanent) {
  const int result = permanent ? ::setresgid(gid, gid, gid) : ::setresgid(kKeepGid, gid, kKeepGid);
  if (result != 0) throwErrno();
}

void setUserIds(uid_t uid, bool permanent) {
  const int result = permanent ? ::setresuid(uid, uid, uid) : ::setresuid(kKeepUid, uid, kKeepUid);
  if (result != 0) throwErrno();
}

void checkInForce(IdentityTarget target) {
  if (::getegid() != target.gid || ::geteuid() != target.uid)
    throw RuntimeError("Privilege change silently failed?!");
}

}  // namespace

void PrivilegeChange::changeIdentity(IdentityTarget target, bool permanent, bool clearGroups) {
  UserInfo previous = effectiveUser();
  std::set<gid_t> previousGroups;
  if (clearGroups) {
    previousGroups = supplementaryGroups();
    // Only while the process still has the right to.
    setSupplementaryGroups({});
  }
  // Groups first: once the user is not root, the group could not be changed.
  setGroupIds(target.gid, permanent);
  setUserIds(target.uid, permanent);
  checkInForce(target);
  if (permanent) {
    if (::seteuid(0) == 0 || ::setegid(0) == 0)
      throw RuntimeError("Permanent privilege change isn't permanent?!");
    stored_ = false;
    return;
  }
  previous_ = std::move(previous);
  groupsChanged_ = clearGroups;
  previousGroups_ = std::move(previousGroups);
  stored_ = true;
}

void PrivilegeChange::restoreIdentity() {
  if (!stored_) throw UsageError("No previous privilege information stored");
  const IdentityTarget target{static_cast<uid_t>(previous_.uid), static_cast<gid_t>(previous_.gid)};
  // User first on the way back: the regained user may set any group, while
  // the dropped one may not.
  setUserIds(target.uid, false);
  setGroupIds(target.gid, false);
  checkInForce(target);
  if (groupsChanged_) setSupplementaryGroups(previousGroups_);
  stored_ = false;
  groupsChanged_ = false;
}

bool tryRegainRoot() {
  if (::geteuid() == 0) return true;
  // Tried also when the group is root already: a caller told "regained" must
  // not be left with an ordinary user whose root could have come back.
  if (::seteuid(0) == 0) return true;
  return ::getegid() == 0 || ::setegid(0) == 0;
}

}  // namespace zuv
