// progress_meter.h - the share of a long step's work, shown after its label
// on a terminal: "42% (87 of 210 MB)".
//
// The meter decides what to write, the caller writes it: nothing during the
// first half second (short steps stay as they are), then at most ten updates
// a second and only when the figure changes; erase() takes the figure back so
// that the line ends as it would without it. Nothing here throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zuv {

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuietStart{500};
  static constexpr std::chrono::milliseconds kInterval{100};

  /// A meter for a step that began at `start`.
  explicit ProgressMeter(Clock::time_point start) : start_(start) {}

  /// The bytes to write for `done` of `total` at `now`: the previous figure
  /// erased and the new one; empty when the screen is to stay as it is.
  std::string update(std::uint64_t done, std::uint64_t total, Clock::time_point now);
  /// The bytes that erase the figure on screen (backspaces over it, then
  /// erase to the end of the line); empty when none is shown.
  std::string erase();

  /// "42% (87 of 210 MB)": whole percent and whole megabytes (MiB), rounded down.
  static std::string figure(std::uint64_t done, std::uint64_t total);

 private:
  Clock::time_point start_;
  Clock::time_point shownAt_{};
  std::string shown_;
};

}  // namespace zuv
