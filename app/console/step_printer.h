// step_printer.h - the words that end a progress line on standard output.
//
// A step prints its label without a line break and ends it with
// printSucceeded or printFailed; ProgressStep (progress_step.h) does both.
// The words are translated in the "tuxinfo" text domain and coloured when
// standard output has colours on. Nothing here throws unless standard output
// has stream exceptions switched on.
#pragma once

namespace zuv {

/// Writes to standard output, in successStyle: a blank when `leadingBlank`,
/// "succeeded", "\n", and another "\n" when `extraLineBreak`; then the reset.
void printSucceeded(bool leadingBlank = false, bool extraLineBreak = false);

/// As printSucceeded with "failed", in errorStyle's colours on standard output.
void printFailed(bool leadingBlank = false, bool extraLineBreak = false);

}  // namespace zuv
