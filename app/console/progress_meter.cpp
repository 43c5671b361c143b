// progress_meter.cpp - when and how the share of the work is shown and taken back.
#include "app/console/progress_meter.h"

namespace zuv {

std::string ProgressMeter::figure(std::uint64_t done, std::uint64_t total) {
  constexpr std::uint64_t kMegabyte = 1u << 20;
  // With total 0, or done beyond total, done becomes total: figure(5, 0) gives "100% (0 of 0 MB)",
  // and the percent never exceeds 100.
  if (total == 0 || done > total) done = total;
  const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
  return std::to_string(percent) + "% (" + std::to_string(done / kMegabyte) + " of " +
         std::to_string(total / kMegabyte) + " MB)";
}

std::string ProgressMeter::update(std::uint64_t done, std::uint64_t total, Clock::time_point now) {
  if (now - start_ < kQuietStart) return {};
  if (!shown_.empty() && now - shownAt_ < kInterval) return {};
  std::string text = figure(done, total);
  // An unchanged figure writes nothing even after the interval, e.g. 40 MB and 40 MB plus one byte
  // both give 40%.
  if (text == shown_) return {};
  std::string bytes = erase() + text;
  shown_ = std::move(text);
  shownAt_ = now;
  return bytes;
}

std::string ProgressMeter::erase() {
  if (shown_.empty()) return {};
  // One backspace per shown character returns the cursor to the label's end; ESC [K then clears
  // what follows.
  std::string bytes(shown_.size(), '\b');
  bytes += "\x1b[K";
  shown_.clear();
  return bytes;
}

}  // namespace zuv
