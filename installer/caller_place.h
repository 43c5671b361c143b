// caller_place.h - a root run on behalf of another account leaves nothing
// of root's where that account could not write itself.
//
// A rule that lets an account run the installer through sudo (or the root
// password given to su) is not meant to let it make root's directories, or
// fill them with the product, anywhere it likes: --unpack and --tempdir name
// places of its choosing, so a run with root's rights on behalf of another
// account (proc::invokingAccount) takes them only where that account could
// make or change entries itself. Nothing here throws: a place that cannot be
// examined is refused.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>

struct stat;

namespace zuv {

/// The account a run works for: its uid and the groups it is in.
struct CallerAccount {
  uid_t uid = 0;
  std::string name;
  std::set<gid_t> groups;
};

/// The account of `uid` as the local account files describe it; its name is
/// the numeric id and it is in no group when they do not know it.
CallerAccount callerAccount(uid_t uid);

/// Whether `account` may add entries to the directory with `status`.
bool mayWriteTo(const struct stat& status, const CallerAccount& account);

/// True when `account` could itself write to `path` (absolute), or make it:
/// then its nearest existing ancestor must be a directory the account may
/// write to. Otherwise prints the refusal of `option` on standard error.
bool checkCallerPlace(const std::string& path, const char* option, const CallerAccount& account);

}  // namespace zuv
