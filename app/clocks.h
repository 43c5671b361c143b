// clocks.h - the clocks, as far as start-up needs them.
#pragma once

namespace zuv {

/// Checks that the monotonic clock is readable and loads the time zone (tzset).
/// Throws OsError when the monotonic clock is unavailable.
void initClocks();

}  // namespace zuv
