// routine_outcome.h - what the end of the install routine means for the user
// and for the exit code. Nothing here throws.
#pragma once

#include <optional>
#include <string>

#include "pal/proc/exit_info.h"

namespace zuv {

struct RoutineOutcome {
  /// The closing banner's text, translated.
  std::string text;
  /// The exit code to set; empty to leave it as it is.
  std::optional<int> exitCode;
  /// Whether the support hint follows the banner.
  bool supportHint = false;
};

/// The outcome of a routine that ended with `info` (a finished wait).
/// `quitRequested`: the user asked to quit, and this installer stopped the
/// routine; a signal that ended it then means an abort, not a crash.
RoutineOutcome routineOutcome(const proc::ExitInfo& info, bool quitRequested = false);

}  // namespace zuv
