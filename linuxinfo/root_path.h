// root_path.h - fixed system paths below an exchangeable root directory.
//
// The detection reads /etc, /proc and /sbin below a root so that tests can
// feed it fixture trees. Nothing throws.
#pragma once

#include <string>

namespace zuv {

/// `absolutePath` (which begins with '/') below `root`; root "/" or ""
/// gives `absolutePath` itself, a trailing '/' of `root` is not doubled.
std::string rootedPath(const std::string& root, const std::string& absolutePath);

}  // namespace zuv
