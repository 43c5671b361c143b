// deadline.cpp - monotonic deadlines.
#include "pal/thread/deadline.h"

namespace zuv {

namespace {
constexpr long kNanosPerSecond = 1'000'000'000L;
constexpr long kNanosPerMilli = 1'000'000L;
}  // namespace

timespec addMilliseconds(const timespec& base, std::int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  timespec result = base;
  result.tv_sec += static_cast<time_t>(milliseconds / 1000);
  result.tv_nsec += static_cast<long>(milliseconds % 1000) * kNanosPerMilli;
  // Both parts are below one second, so one carry is enough; a deadline whose
  // nanoseconds reach exactly one second would make the wait fail with EINVAL.
  if (result.tv_nsec >= kNanosPerSecond) {
    result.tv_sec += 1;
    result.tv_nsec -= kNanosPerSecond;
  }
  return result;
}

timespec monotonicNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

timespec monotonicDeadline(std::int64_t milliseconds) {
  return addMilliseconds(monotonicNow(), milliseconds);
}

}  // namespace zuv
