// users.h - user and group database lookups and the identities of this process.
//
// Lookups read the local account files /etc/passwd and /etc/group (the
// "files" source) with the C library's reentrant entry readers, so they may run
// on any thread; other name services (LDAP, NIS, systemd) are never asked,
// which a statically linked program could not do safely. A file that cannot
// be opened throws FsError, a failing read OsError with its result code; a
// missing user throws RuntimeError "No such user", a missing group
// RuntimeError "no matching group"; a missing file holds no entries. realUser() and effectiveUser() never throw for a missing
// database entry: they then report the numeric ids with empty names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

namespace zuv {

/// One user record; every field is filled by a lookup.
struct UserInfo {
  int32_t uid = -1;  ///< -1 before a lookup
  int32_t gid = -1;  ///< primary group; -1 until known
  std::string name;
  std::string groupName;  ///< name of the primary group; empty when the group has no entry
  std::string home;
  std::string shell;
};

/// One group record: name, gid and the members listed in the group database
/// (not the users whose primary group it is).
struct GroupInfo {
  std::string name;
  int32_t gid = -1;  ///< -1 for a record not yet looked up
  std::set<std::string> members;

  GroupInfo() = default;
  /// Looks the group up by gid; throws as lookupGroup.
  explicit GroupInfo(gid_t gid);
  /// Looks the group up by name; throws as lookupGroup.
  explicit GroupInfo(const std::string& name);
};

/// Fills `user` from the entry of `name`: the uid, home and shell, the gid only
/// when `takeGid` (else the record keeps its gid), then the name of the record's
/// group. The name stays as given. Throws RuntimeError "No such user" or OsError.
void lookupUser(UserInfo& user, const std::string& name, bool takeGid);
/// As above, by uid: takes the name from the entry.
void lookupUser(UserInfo& user, uid_t uid, bool takeGid);

/// The real uid and gid of this process, completed from the database when it has an entry.
UserInfo realUser();
/// The effective uid and gid of this process, completed from the database when it has an entry.
UserInfo effectiveUser();
/// getlogin() of this process, computed once; empty when there is none.
const std::string& loginName();

/// Fills `group` by its name when that is not empty, else by its gid. Throws
/// RuntimeError "no matching group" when there is no entry, OsError on failure.
void lookupGroup(GroupInfo& group);
/// Replaces the record by the group with `gid`; throws as lookupGroup(GroupInfo&).
void lookupGroup(GroupInfo& group, gid_t gid);
/// Replaces the record by the group called `name`; throws as lookupGroup(GroupInfo&).
void lookupGroup(GroupInfo& group, const std::string& name);

/// Whether the user database has an entry for `name`; any failure of the lookup counts as none.
bool userExists(const std::string& name);
/// Whether the group database has an entry for `name`; any failure of the lookup counts as none.
bool groupExists(const std::string& name);

namespace detail {
/// The lookups above with the account files below `root` (ending in '/';
/// "/" for the system's own).
void lookupUserAt(const std::string& root, UserInfo& user, const std::string& name, bool takeGid);
void lookupUserAt(const std::string& root, UserInfo& user, uid_t uid, bool takeGid);
void lookupGroupAt(const std::string& root, GroupInfo& group);
}  // namespace detail

/// "User: name (uid)\nGroup: group (gid)\nHome: home\nShell: shell\n".
std::ostream& operator<<(std::ostream& out, const UserInfo& user);
/// "Group: name (gid)", then "\nMembers:" and "\n- member" for each member, when there are any.
std::ostream& operator<<(std::ostream& out, const GroupInfo& group);

}  // namespace zuv
