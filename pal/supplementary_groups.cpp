// supplementary_groups.cpp - getgroups and setgroups.
#include "pal/supplementary_groups.h"

#include <grp.h>
#include <unistd.h>

#include <vector>

#include "pal/errno_map.h"

namespace zuv {

std::set<gid_t> supplementaryGroups() {
  for (;;) {
    const int count = ::getgroups(0, nullptr);
    if (count < 0) throwErrno();
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = ::getgroups(count, groups.data());
    // EINVAL: the list grew between the two calls; ask again.
    if (filled < 0 && errno == EINVAL) continue;
    if (filled < 0) throwErrno();
    return std::set<gid_t>(groups.begin(), groups.begin() + filled);
  }
}

void setSupplementaryGroups(const std::set<gid_t>& groups) {
  const std::vector<gid_t> list(groups.begin(), groups.end());
  if (::setgroups(list.size(), list.empty() ? nullptr : list.data()) != 0) throwErrno();
}

}  // namespace zuv
