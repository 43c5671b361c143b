// routine_outcome.cpp - the closing banner and exit code for each way the routine ends.
#include "installer/routine_outcome.h"

#include <signal.h>
#include <string.h>

#include "app/console/text_format.h"
#include "installer/exit_codes.h"
#include "pal/text_domains.h"

namespace zuv {

// Exited is checked before signalled; a status that is neither, such as a stopped child, falls
// through to kNotEnded.
RoutineOutcome routineOutcome(const proc::ExitInfo& info, bool quitRequested) {
  auto failedWith = [](int code) { return format(installerText("The installation failed with code %d"), code); };
  if (info.exited()) {
    const int code = info.exitStatus();
    if (code == exit_code::kSuccess) return {installerText("Exited installation routine"), std::nullopt, false};
    if (code == exit_code::kAborted)
      return {installerText("The installation was aborted"), exit_code::kAborted, false};
    // Only kRoutineFailed is remapped, to kFailure; any other nonzero code, 4 for example, becomes
    // the exit code unchanged, with the failure banner.
    if (code == exit_code::kRoutineFailed)
      return {failedWith(code), exit_code::kFailure, true};
    return {failedWith(code), code, true};
  }
  if (info.signalled()) {
    // The terminal sends Ctrl-C and Ctrl-\ to the routine as well.
    if (info.signal() == SIGINT || info.signal() == SIGQUIT || quitRequested)
      return {installerText("The installation was aborted"), exit_code::kAborted, false};
    // A crash sets no exit code, so the one already recorded stays; without a description from
    // strsignal the parentheses stay empty.
    const char* description = strsignal(info.signal());
    return {format(installerText("The installation program crashed unexpectedly (%s)"),
                   description ? description : ""),
            std::nullopt, true};
  }
  // kNotEnded serves both as the code in the banner and as the exit code.
  return {failedWith(exit_code::kNotEnded), exit_code::kNotEnded, true};
}

}  // namespace zuv
