// routine_arguments_test.cpp - the arguments after "--" and the elevated run's marker.
#include "installer/routine_arguments.h"

#include <gtest/gtest.h>
#include <tclap/CmdLine.h>

#include <string>
#include <vector>

#include "pal/testing/forked.h"

namespace zuv {
namespace {

// Passes the vector's size as argc and its data as argv, so each case's first element plays
// argv[0], which never counts as a separator.
bool reinvocation(std::vector<const char*> argv) {
  return isReinvocation(static_cast<int>(argv.size()), argv.data());
}

// The marker counts only when it is last and the argument n+1 places before it is a "--" other
// than argv[0]; with "--reinvoked=2", the separator must come just before "--" and "--reinvoked".
// The count must be plain decimal: a leading zero, an empty count, a negative one or one that
// overflows never counts.
TEST(ReinvocationMarker, OnlyTheCountedMarkerAfterItsSeparatorCounts) {
  EXPECT_EQ(reinvocationMarker(0), "--reinvoked=0");
  EXPECT_EQ(reinvocationMarker(12), "--reinvoked=12");
  struct Case {
    std::vector<const char*> argv;
    bool elevated;
  } cases[] = {
      {{"i", "-b", "--", "--reinvoked=0"}, true},
      {{"i", "--", "a b", "--reinvoked=1"}, true},
      {{"i", "--", "--", "--reinvoked", "--reinvoked=2"}, true},
      {{"i", "-b", "--", "--reinvoked"}, false},      // the user's, for the routine
      {{"i", "--", "--reinvoked", "x"}, false},
      {{"i", "--reinvoked=0"}, false},                  // no separator
      {{"i", "-b", "--reinvoked=0"}, false},
      {{"i", "--", "x", "--reinvoked=0"}, false},       // count does not fit
      {{"i", "--", "x", "--reinvoked=2"}, false},
      {{"i", "--", "--reinvoked=00"}, false},
      {{"i", "--", "--reinvoked="}, false},
      {{"i", "--", "--reinvoked=-1"}, false},
      {{"i", "--", "--reinvoked=99999999999999999999"}, false},
      {{"--", "--reinvoked=0"}, false},                 // argv[0] is no separator
  };
  for (const Case& c : cases) {
    std::string shown;
    // Each case's argv is joined with spaces so a failure names its case.
    for (const char* a : c.argv) shown += std::string(" ") + a;
    EXPECT_EQ(reinvocation(c.argv), c.elevated) << shown;
  }
}

// The parser's "ignore the rest" state is process-wide: each parse runs in a
// child of its own. The child reports rest|forRoutine|marker|separated.
std::string parsed(std::vector<std::string> args) {
  return testing::inForkedChild([&] {
    TCLAP::CmdLine parser("test", ' ', "1", false);
    TCLAP::ValueArg<std::string> dir("d", "dir", "dir", false, "", "path");
    TCLAP::SwitchArg batch("b", "batch", "batch");
    RoutineArguments routine("routine");
    parser.add(dir);
    parser.add(batch);
    parser.add(routine);
    // parse takes the first element as the program name, so the cases list only what follows it.
    args.insert(args.begin(), "installer");
    parser.parse(args);
    auto join = [](const std::vector<std::string>& v) {
      std::string s;
      for (const std::string& a : v) s += "<" + a + ">";
      return s;
    };
    // An empty list joins to nothing, so a run with nothing after "--" shows "||".
    return join(routine.rest()) + "|" + join(routine.forRoutine()) + "|" +
           (routine.marksReinvocation() ? "marker" : "-") + "|" + (routine.separated() ? "sep" : "-");
  });
}

TEST(RoutineArguments, TakesEverythingAfterTheFirstSeparatorUnchanged) {
  // Without any "--" nothing is separated and both lists stay empty.
  EXPECT_EQ(parsed({"-b"}), "||-|-");
  EXPECT_EQ(parsed({"-b", "--"}), "||-|sep");
  EXPECT_EQ(parsed({"-b", "--", "a b", "'\"", "--", "-b", "--reinvoked"}),
            "<a b><'\"><--><-b><--reinvoked>|<a b><'\"><--><-b><--reinvoked>|-|sep");
  // A "--" that is a switch's value separates nothing.
  EXPECT_EQ(parsed({"--dir", "--", "--", "x"}), "<x>|<x>|-|sep");
  // Count 1 matches the single argument "x" between the separator and the marker, so the marker is
  // recognised and left out of forRoutine.
  EXPECT_EQ(parsed({"-b", "--", "x", "--reinvoked=1"}), "<x><--reinvoked=1>|<x>|marker|sep");
  // Count 0 would need the separator right before the marker; "x" stands there, so "--reinvoked=0"
  // stays an ordinary routine argument.
  EXPECT_EQ(parsed({"-b", "--", "x", "--reinvoked=0"}), "<x><--reinvoked=0>|<x><--reinvoked=0>|-|sep");
}

}  // namespace
}  // namespace zuv
