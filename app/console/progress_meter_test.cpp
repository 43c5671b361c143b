// progress_meter_test.cpp - when the figure shows, changes and goes away.
#include "app/console/progress_meter.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

using std::chrono::milliseconds;
constexpr std::uint64_t kMB = 1u << 20;

TEST(ProgressMeterTest, Figure) {
  // 87 MB plus 5 bytes of 210 MB is about 41.4%, rounded down to 41; the 5 bytes vanish in whole
  // megabytes.
  EXPECT_EQ(ProgressMeter::figure(87 * kMB + 5, 210 * kMB), "41% (87 of 210 MB)");
  EXPECT_EQ(ProgressMeter::figure(0, 210 * kMB), "0% (0 of 210 MB)");
  EXPECT_EQ(ProgressMeter::figure(210 * kMB, 210 * kMB), "100% (210 of 210 MB)");
  // Done above a zero total is clamped to zero, and a zero total counts as complete.
  EXPECT_EQ(ProgressMeter::figure(5, 0), "100% (0 of 0 MB)");
}

TEST(ProgressMeterTest, QuietStartThenAtMostTenUpdatesASecondOnChange) {
  const ProgressMeter::Clock::time_point start{};
  ProgressMeter meter(start);
  struct Step {
    int atMs;
    std::uint64_t done;
    std::string expected;
  };
  // The 600 ms row passes the interval (100 ms after 500) but repeats 40%; the later rows start
  // with 18 backspaces, the length of the figure before.
  const Step steps[] = {
      {0, 10 * kMB, ""},
      {499, 40 * kMB, ""},                         // a step shorter than half a second shows nothing
      {500, 40 * kMB, "40% (40 of 100 MB)"},
      {550, 60 * kMB, ""},                         // too soon after the last update
      {600, 40 * kMB + 1, ""},                     // the figure has not changed
      {610, 60 * kMB, "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\x1b[K60% (60 of 100 MB)"},
      {720, 100 * kMB, "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\x1b[K100% (100 of 100 MB)"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.atMs);
    EXPECT_EQ(meter.update(s.done, 100 * kMB, start + milliseconds(s.atMs)), s.expected);
  }
  // The last figure, "100% (100 of 100 MB)", is 20 characters; a second erase finds nothing shown.
  EXPECT_EQ(meter.erase(), std::string(20, '\b') + "\x1b[K");
  EXPECT_EQ(meter.erase(), "");
}

TEST(ProgressMeterTest, NothingShownNothingErased) {
  ProgressMeter meter(ProgressMeter::Clock::time_point{});
  // 100 ms is still inside the quiet start, so nothing is shown and erase has nothing to take
  // back.
  EXPECT_EQ(meter.update(1, 2, ProgressMeter::Clock::time_point{} + milliseconds(100)), "");
  EXPECT_EQ(meter.erase(), "");
}

}  // namespace
}  // namespace zuv
