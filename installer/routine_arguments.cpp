// routine_arguments.cpp - the arguments after "--" and the elevated run's marker.
#include "installer/routine_arguments.h"

#include <cstring>

namespace zuv {

namespace {
constexpr const char* kMarkerPrefix = "--reinvoked=";
}  // namespace

// For example, count 2 gives "--reinvoked=2", where the count is the number of routine arguments
// before the marker.
std::string reinvocationMarker(std::size_t count) { return kMarkerPrefix + std::to_string(count); }

bool isReinvocation(int argc, const char* const* argv) {
  // The minimum is argv[0], "--" and the marker. The cap of 9 digits keeps count from overflowing.
  if (argc < 3) return false;
  const std::string last = argv[argc - 1];
  const std::size_t prefix = std::strlen(kMarkerPrefix);
  if (last.compare(0, prefix, kMarkerPrefix) != 0 || last.size() == prefix || last.size() > prefix + 9)
    return false;
  std::size_t count = 0;
  for (std::size_t i = prefix; i < last.size(); ++i) {
    if (last[i] < '0' || last[i] > '9') return false;
    count = count * 10 + static_cast<std::size_t>(last[i] - '0');
  }
  // Only the canonical spelling counts: no leading zeros.
  if (last != reinvocationMarker(count)) return false;
  // argv[0], then at least the "--" before the routine arguments.
  if (count > static_cast<std::size_t>(argc) - 3) return false;
  // Take {prog, --, a, b, --reinvoked=2}. argc is 5 and count 2 is within 5-3, so argv[5-2-2],
  // which is argv[1], must be "--".
  return std::strcmp(argv[argc - 2 - static_cast<int>(count)], "--") == 0;
}

RoutineArguments::RoutineArguments(const std::string& description)
    : TCLAP::Arg("", "routine-arguments", description, false, false, nullptr) {
  // Taken while the parser ignores everything else.
  _ignoreable = false;
}

bool RoutineArguments::processArg(int* i, std::vector<std::string>& args) {
  // Every token is declined until the parser starts ignoring the rest, which happens after "--".
  if (!TCLAP::Arg::ignoreRest()) return false;
  rest_.push_back(args[static_cast<std::size_t>(*i)]);
  return true;
}

std::string RoutineArguments::shortID(const std::string&) const { return "[-- <argument> ...]"; }

std::string RoutineArguments::longID(const std::string&) const { return "-- <argument> ..."; }

bool RoutineArguments::marksReinvocation() const {
  // The marker must come last, and its count must equal the entries before it. {a, b,
  // --reinvoked=2} matches; {a, --reinvoked=2} does not.
  return !rest_.empty() && rest_.back() == reinvocationMarker(rest_.size() - 1);
}

std::vector<std::string> RoutineArguments::forRoutine() const {
  // Only a valid marker is dropped. Anything else reaches the routine unchanged.
  if (!marksReinvocation()) return rest_;
  return {rest_.begin(), rest_.end() - 1};
}

}  // namespace zuv
