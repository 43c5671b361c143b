// users.cpp - reentrant user and group database lookups.
#include "pal/users.h"

#include <errno.h>
#include <grp.h>
#include <nss.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {
namespace {

constexpr size_t kUserBuffer = 2048;
constexpr size_t kGroupBuffer = 128;

/// The account files below `root` ("/" for the system's own).
std::string passwdFile(const std::string& root) { return root + "etc/passwd"; }
std::string groupFile(const std::string& root) { return root + "etc/group"; }

// The installer is linked statically, and a static C library can only use
// the name service modules built into it; any other one named in
// nsswitch.conf it would load from the target's shared libraries, which need
// not match it. So the lookups here read the local account files themselves,
// with the C library's parser of their format, and the C library's own
// lookups (getlogin_r) are confined to its built-in "files" source: an account
// that only LDAP, NIS or systemd knows is not found, in every build alike.
void useLocalAccountsOnly() {
  static std::once_flag once;
  std::call_once(once, [] {
    __nss_configure_lookup("passwd", "files");
    __nss_configure_lookup("group", "files");
  });
}

// Reads the account file `path` entry by entry with `next` (fgetpwent_r or
// fgetgrent_r) until `matches` accepts one, which `use` then sees while the
// strings it points to are still alive. The buffer doubles while an entry
// does not fit (ERANGE; the reader then stays on that entry). Returns whether
// an entry matched; a missing file holds none (a minimal root without
// /etc/group). A file that cannot be opened throws FsError, a failing read
// OsError.
template <typename Entry, typename Next, typename Matches, typename Use>
bool lookupEntry(const std::string& path, size_t size, Next next, Matches matches, Use use) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "re"), &std::fclose);
  if (!file) {
    if (errno == ENOENT) return false;
    throwFsError(FsOp::Open, path, errno);
  }
  std::vector<char> buffer(size);
  for (;;) {
    Entry entry{};
    Entry* result = nullptr;
    const int code = next(file.get(), &entry, buffer.data(), buffer.size(), &result);
    if (code == ERANGE) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (code == ENOENT) return false;  // the end of the file
    if (code != 0) throwOsError(OsOp::Generic, code);
    if (result && matches(*result)) {
      use(*result);
      return true;
    }
  }
}

void takeUser(UserInfo& user, const passwd& entry, bool takeName, bool takeGid) {
  user.uid = static_cast<int32_t>(entry.pw_uid);
  if (takeName) user.name = entry.pw_name ? entry.pw_name : "";
  if (takeGid) user.gid = static_cast<int32_t>(entry.pw_gid);
  user.home = entry.pw_dir ? entry.pw_dir : "";
  user.shell = entry.pw_shell ? entry.pw_shell : "";
}

// The primary group's name. A user whose gid has no group entry is still a
// valid user, so a missing group leaves the name empty instead of failing the
// user lookup; database failures still throw.
void completeGroupName(UserInfo& user, const std::string& root) {
  user.groupName.clear();
  if (user.gid == -1) return;
  const gid_t gid = static_cast<gid_t>(user.gid);
  lookupEntry<group>(
      groupFile(root), kGroupBuffer, fgetgrent_r, [&](const group& g) { return g.gr_gid == gid; },
      [&](const group& g) { user.groupName = g.gr_name ? g.gr_name : ""; });
}

[[noreturn]] void throwNoSuchUser() { throw RuntimeError(palText("No such user")); }

UserInfo processUser(uid_t uid, gid_t gid) {
  UserInfo user;
  user.uid = static_cast<int32_t>(uid);
  user.gid = static_cast<int32_t>(gid);
  try {
    lookupUser(user, uid, false);
  } catch (const Exception&) {
    // A process may run under ids without a database entry; the ids still hold.
  }
  return user;
}

}  // namespace

GroupInfo::GroupInfo(gid_t gid) { lookupGroup(*this, gid); }

GroupInfo::GroupInfo(const std::string& name) { lookupGroup(*this, name); }

void lookupUser(UserInfo& user, const std::string& name, bool takeGid) {
  detail::lookupUserAt("/", user, name, takeGid);
}

void lookupUser(UserInfo& user, uid_t uid, bool takeGid) {
  detail::lookupUserAt("/", user, uid, takeGid);
}

void detail::lookupUserAt(const std::string& root, UserInfo& user, const std::string& name, bool takeGid) {
  bool found = lookupEntry<passwd>(
      passwdFile(root), kUserBuffer, fgetpwent_r,
      [&](const passwd& p) { return p.pw_name && name == p.pw_name; },
      [&](const passwd& p) { takeUser(user, p, false, takeGid); });
  if (!found) throwNoSuchUser();
  user.name = name;
  completeGroupName(user, root);
}

void detail::lookupUserAt(const std::string& root, UserInfo& user, uid_t uid, bool takeGid) {
  bool found = lookupEntry<passwd>(
      passwdFile(root), kUserBuffer, fgetpwent_r, [&](const passwd& p) { return p.pw_uid == uid; },
      [&](const passwd& p) { takeUser(user, p, true, takeGid); });
  if (!found) throwNoSuchUser();
  completeGroupName(user, root);
}

UserInfo realUser() { return processUser(getuid(), getgid()); }

UserInfo effectiveUser() { return processUser(geteuid(), getegid()); }

const std::string& loginName() {
  static std::once_flag once;
  static std::string name;
  std::call_once(once, [] {
    useLocalAccountsOnly();
    char buffer[256];
    if (getlogin_r(buffer, sizeof buffer) == 0) name = buffer;
  });
  return name;
}

void lookupGroup(GroupInfo& record) { detail::lookupGroupAt("/", record); }

void detail::lookupGroupAt(const std::string& root, GroupInfo& record) {
  auto take = [&](const group& g) {
    record.name = g.gr_name ? g.gr_name : "";
    record.gid = static_cast<int32_t>(g.gr_gid);
    record.members.clear();
    for (char** member = g.gr_mem; member && *member; ++member) record.members.insert(*member);
  };
  bool found;
  if (!record.name.empty()) {
    std::string name = record.name;
    found = lookupEntry<group>(
        groupFile(root), kGroupBuffer, fgetgrent_r,
        [&](const group& g) { return g.gr_name && name == g.gr_name; }, take);
  } else {
    gid_t gid = static_cast<gid_t>(record.gid);
    found = lookupEntry<group>(
        groupFile(root), kGroupBuffer, fgetgrent_r, [&](const group& g) { return g.gr_gid == gid; }, take);
  }
  if (!found) throw RuntimeError(palText("no matching group"));
}

void lookupGroup(GroupInfo& group, gid_t gid) {
  group.name.clear();
  group.gid = static_cast<int32_t>(gid);
  group.members.clear();
  lookupGroup(group);
}

void lookupGroup(GroupInfo& group, const std::string& name) {
  group.name = name;
  group.gid = -1;
  group.members.clear();
  lookupGroup(group);
}

std::ostream& operator<<(std::ostream& out, const UserInfo& user) {
  return out << "User: " << user.name << " (" << user.uid << ")\n"
             << "Group: " << user.groupName << " (" << user.gid << ")\n"
             << "Home: " << user.home << "\n"
             << "Shell: " << user.shell << "\n";
}

std::ostream& operator<<(std::ostream& out, const GroupInfo& group) {
  out << "Group: " << group.name << " (" << group.gid << ")";
  if (!group.members.empty()) {
    out << "\nMembers:";
    for (const std::string& member : group.members) out << "\n- " << member;
  }
  return out;
}

bool userExists(const std::string& name) {
  try {
    UserInfo user;
    lookupUser(user, name, true);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool groupExists(const std::string& name) {
  try {
    GroupInfo group(name);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace zuv
