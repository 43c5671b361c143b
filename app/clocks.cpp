// clocks.cpp - the start-up check of the monotonic clock and the time zone.
#include "app/clocks.h"

#include <time.h>

#include "pal/errno_map.h"

namespace zuv {

void initClocks() {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) throwErrno();
  tzset();
}

}  // namespace zuv
