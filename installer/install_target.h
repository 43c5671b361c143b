// install_target.h - root installs only where root alone can change things.
//
// Before the install routine starts as root, the directory it is told to
// install into and record (--dir) is checked with fs::changeableByOthers: a
// link planted in another account's tree, or a directory swapped while the
// routine copies, would otherwise let that account aim root's writes, and
// its chmod, at any file, or have root start its programs. Nothing here
// throws: a place that cannot be examined is refused too.
#pragma once

#include <string>

namespace zuv {

/// The refusal of the installation directory `target` because of `part`,
/// owned by `ownerName`, with `mode`; translated in the current domain.
std::string installTargetRefusal(const std::string& target, const std::string& part,
                                 const std::string& ownerName, unsigned mode);

/// True when root alone can change `target` (absolute), every existing
/// directory above it and everything below it. Otherwise prints the refusal
/// on standard error and returns false. A target that resolves to "/" is
/// left to the install routine, which refuses it.
bool checkInstallTarget(const std::string& target);

}  // namespace zuv
