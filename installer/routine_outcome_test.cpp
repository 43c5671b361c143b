// routine_outcome_test.cpp - the closing banner and exit code for each end of the routine.
#include "installer/routine_outcome.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace zuv {
namespace {

// Each status is a raw wait status: an exit code sits in bits 8 to 15 (0x0400 is exit 4), a signal
// in the low bits, 0x80 is the core-dump flag, and 0x7f in the low byte marks a stop.
TEST(RoutineOutcomeTest, ForEachWayTheRoutineEnds) {
  struct Case {
    const char* name;
    int status;
    const char* text;
    std::optional<int> exitCode;
    bool supportHint;
  };
  // The expected values show the mapping: exit 0 leaves the exit code unset, 3 is the abort, the
  // routine's 1 turns into 2, and a stopped child gives 255.
  const Case cases[] = {
      {"exit 0", 0x0000, "Exited installation routine", std::nullopt, false},
      {"exit 3", 0x0300, "The installation was aborted", 3, false},
      {"exit 1 becomes 2", 0x0100, "The installation failed with code 1", 2, true},
      {"exit 4 is passed on", 0x0400, "The installation failed with code 4", 4, true},
      {"exec failed", 0x7d00, "The installation failed with code 125", 125, true},
      {"Ctrl-C", SIGINT, "The installation was aborted", 3, false},
      {"Ctrl-\\ with core", 0x80 | SIGQUIT, "The installation was aborted", 3, false},
      {"SIGKILL", SIGKILL, "The installation program crashed unexpectedly (Killed)", std::nullopt,
       true},
      {"SIGSEGV with core", 0x80 | SIGSEGV,
       "The installation program crashed unexpectedly (Segmentation fault)", std::nullopt, true},
      {"stopped", (SIGSTOP << 8) | 0x7f, "The installation failed with code 255", 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No quit request is passed here, so only SIGINT and SIGQUIT read as aborts.
    const RoutineOutcome outcome = routineOutcome({c.status, true});
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.supportHint, c.supportHint);
  }
}

// Under a quit request any ending signal, even SIGTERM or SIGKILL, counts as the abort rather than
// a crash.
TEST(RoutineOutcomeTest, RoutineStoppedOnTheUsersQuitIsAborted) {
  for (int signal : {SIGTERM, SIGKILL}) {
    const RoutineOutcome outcome = routineOutcome({signal, true}, true);
    EXPECT_EQ(outcome.text, "The installation was aborted");
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_FALSE(outcome.supportHint);
  }
  // An exit of its own keeps its meaning.
  EXPECT_EQ(routineOutcome({0x0400, true}, true).exitCode, 4);
}

}  // namespace
}  // namespace zuv
