// account_files.cpp - user and group lookups in fixture account files.
//
// Input: passwd, a NUL byte, group, a NUL byte, the name looked up.
#include "fuzz/fuzz_support.h"
#include "pal/error.h"
#include "pal/users.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zuv::fuzz::FixtureRoot;
  const std::vector<std::string> parts = zuv::fuzz::split(zuv::fuzz::text(data, size), '\0', 3);
  FixtureRoot::write("etc/passwd", parts[0]);
  FixtureRoot::write("etc/group", parts.size() > 1 ? parts[1] : "");
  const std::string name = parts.size() > 2 ? parts[2] : "root";
  const std::string& root = FixtureRoot::path();
  try {
    zuv::UserInfo user;
    zuv::detail::lookupUserAt(root, user, name, true);
    zuv::fuzz::check(user.name == name, "the user found has another name");
    zuv::UserInfo byId;
    zuv::detail::lookupUserAt(root, byId, static_cast<uid_t>(user.uid), true);
  } catch (const zuv::Exception&) {
    // No such user: an expected answer.
  }
  try {
    zuv::GroupInfo group;
    group.name = name;
    zuv::detail::lookupGroupAt(root, group);
    zuv::fuzz::check(group.name == name, "the group found has another name");
    zuv::GroupInfo byId;
    byId.gid = group.gid;
    zuv::detail::lookupGroupAt(root, byId);
  } catch (const zuv::Exception&) {
  }
  return 0;
}
