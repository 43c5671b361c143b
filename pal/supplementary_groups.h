// supplementary_groups.h - the supplementary group list of this process.
//
// Failing system calls throw OsError with errno. Changing the list needs the
// right to (CAP_SETGID).
#pragma once

#include <sys/types.h>

#include <set>

namespace zuv {

/// The supplementary groups of this process.
std::set<gid_t> supplementaryGroups();

/// Replaces the supplementary groups by `groups`; an empty set clears them.
void setSupplementaryGroups(const std::set<gid_t>& groups);

}  // namespace zuv
