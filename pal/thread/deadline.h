// deadline.h - points in time on the monotonic clock for timed waits.
//
// Nothing here throws.
#pragma once

#include <time.h>

#include <cstdint>

namespace zuv {

/// `base` plus `milliseconds` (negative counts as 0), with the nanoseconds
/// carried into the seconds so the result is always a valid timespec.
timespec addMilliseconds(const timespec& base, std::int64_t milliseconds);

/// Now on the monotonic clock.
timespec monotonicNow();

/// Now on the monotonic clock plus `milliseconds`: the deadline of a timed wait.
timespec monotonicDeadline(std::int64_t milliseconds);

}  // namespace zuv
