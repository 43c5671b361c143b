// startup_mask.h - the signal mask the process had before the platform layer blocked its signals.
//
// The application frame saves it once at start-up, before any thread exists;
// child processes restore it before exec so that programs do not inherit the
// platform's blocked signals. Nothing here throws.
#pragma once

#include <signal.h>

namespace zuv::signal {

/// Records `mask` as the start-up mask. Call before threads are created.
void saveStartupMask(const sigset_t& mask);

/// The recorded start-up mask; the empty set when none was recorded.
/// Reading it is async-signal-safe (used between fork and exec).
const sigset_t& startupMask();

}  // namespace zuv::signal
