// unpack_place.h - refuses a place for the unpacked archive where the run
// would fail later: a file system mounted noexec when the install routine is
// to be started from it, or one with less space available than the unpacked
// archive takes. Nothing here throws for a place that cannot be examined: the
// unpack step then meets and reports the real problem itself.
#pragma once

#include <cstdint>
#include <string>

#include "pal/fs/file_system.h"

namespace zuv {

/// What the unpacked archive needs of its place.
struct UnpackNeeds {
  std::uint64_t bytes = 0;    ///< space the unpacked archive takes
  bool execution = false;     ///< the install routine will be started from it
  const char* option = "";    ///< the switch that chooses another place ("--tempdir")
};

/// The message that refuses `place` on a file system with `facts`, or the
/// empty string when the place will do. Translated in the current domain.
std::string unpackPlaceProblem(const std::string& place, const fs::FileSystemFacts& facts,
                               const UnpackNeeds& needs);

/// Examines the file system that `place` (or its nearest existing ancestor)
/// lies on; prints the refusal on standard error and returns false when it
/// will not do, else returns true.
bool checkUnpackPlace(const std::string& place, const UnpackNeeds& needs);

}  // namespace zuv
