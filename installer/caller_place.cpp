// caller_place.cpp - the write permission of the account a root run works for.
#include "installer/caller_place.h"

#include <sys/stat.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "pal/error.h"
#include "pal/fs/file_system.h"
#include "pal/text_domains.h"
#include "pal/users.h"

namespace zuv {

CallerAccount callerAccount(uid_t uid) {
  CallerAccount account{uid, std::to_string(uid), {}};
  try {
    UserInfo user;
    lookupUser(user, uid, true);
    account.name = user.name;
    account.groups.insert(static_cast<gid_t>(user.gid));
  } catch (const Exception&) {
    // Unknown to the account files: only what others may do is left to it.
  }
  return account;
}

bool mayWriteTo(const struct stat& status, const CallerAccount& account) {
  if (!S_ISDIR(status.st_mode)) return false;
  if (status.st_uid == account.uid) return (status.st_mode & S_IWUSR) != 0;
  if (account.groups.count(status.st_gid)) return (status.st_mode & S_IWGRP) != 0;
  return (status.st_mode & S_IWOTH) != 0;
}

namespace {
/// Whether the account is a member of the group of `status` by the group database.
bool listedInGroup(const struct stat& status, const CallerAccount& account) {
  try {
    const GroupInfo group(status.st_gid);
    return group.members.count(account.name) != 0;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

bool checkCallerPlace(const std::string& path, const char* option, const CallerAccount& account) {
  const std::string existing = fs::nearestExisting(path);
  struct stat status;
  if (::stat(existing.c_str(), &status) == 0) {
    CallerAccount withGroup = account;
    if (listedInGroup(status, account)) withGroup.groups.insert(status.st_gid);
    if (mayWriteTo(status, withGroup)) return true;
  }
  StyleScope style(errorStyle);
  std::cerr << format(installerText("Refusing %s '%s': this run has root's rights on behalf of '%s', who "
                                    "cannot write to '%s'."),
                      option, path.c_str(), account.name.c_str(), existing.c_str())
            << std::endl;
  return false;
}

}  // namespace zuv
