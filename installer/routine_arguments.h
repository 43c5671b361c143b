// routine_arguments.h - the user's arguments for the install routine, and the
// marker of the elevated run.
//
// Everything after the first "--" of the command line is meant for the
// install routine: it reaches the routine unchanged, after the pass-through
// switches and the account arguments. The elevated run receives those
// arguments the same way, followed by the marker "--reinvoked=<n>", n being
// their count. The marker counts only as the last argument, with the n
// arguments before it following a "--"; a "--reinvoked" that the user means
// for the routine therefore never selects the elevated path. Nothing here
// throws except on memory exhaustion.
#pragma once

#include <tclap/Arg.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zuv {

/// The last argument of an elevated run whose routine arguments number `count`.
std::string reinvocationMarker(std::size_t count);

/// Whether `argv` ends with the marker of an elevated run. Decided from the
/// positions alone, before anything is parsed.
bool isReinvocation(int argc, const char* const* argv);

/// Collects the arguments after the first "--". Register it with the parser;
/// it takes only what the parser leaves after "--".
class RoutineArguments : public TCLAP::Arg {
 public:
  explicit RoutineArguments(const std::string& description);

  bool processArg(int* i, std::vector<std::string>& args) override;
  std::string shortID(const std::string& valueId = "val") const override;
  std::string longID(const std::string& valueId = "val") const override;

  /// Everything after the first "--", in order.
  const std::vector<std::string>& rest() const { return rest_; }
  /// Whether the parsed command line had the "--".
  bool separated() const { return TCLAP::Arg::ignoreRest(); }
  /// Whether the arguments end with the marker of an elevated run.
  bool marksReinvocation() const;
  /// The arguments for the install routine: those after "--" without the marker.
  std::vector<std::string> forRoutine() const;

 private:
  std::vector<std::string> rest_;
};

}  // namespace zuv
