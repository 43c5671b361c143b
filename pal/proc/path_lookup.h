// path_lookup.h - finding programs on PATH and testing whether a file may be executed.
//
// Nothing here throws: a program that is not found is an empty result, and any
// error while testing a file makes it "not executable".
#pragma once

#include <string>

namespace zuv::proc {

/// Full path of the first executable `name` below an absolute PATH entry (or
/// `name` itself when absolute); its directory instead when `directoryOnly`.
/// Empty and relative PATH entries are skipped. Empty when not found, when
/// PATH is unset, or for an empty name.
std::string findInPath(const std::string& name, bool directoryOnly = false);

/// True when `path` (links followed) is a regular file that the effective user
/// may execute by its others, owner or primary-group execute bit. Supplementary
/// groups are not consulted and uid 0 gets no special treatment.
bool isExecutable(const std::string& path);

}  // namespace zuv::proc
