// pending.h - discarding signals that are pending while blocked.
//
// Before a process re-raises the signal it is to end by, other blocked
// signals that are pending (a SIGPIPE left by a failed write, a second quit
// request) must not be delivered first when the mask is lifted. Nothing here
// throws.
#pragma once

#include <signal.h>

namespace zuv::signal {

/// Takes every signal of `set` that is pending for the calling thread or the
/// process, without waiting; returns how many were taken.
int discardPending(const sigset_t& set) noexcept;

}  // namespace zuv::signal
