// step_printer_test.cpp - the step words and their colours.
#include "app/console/step_printer.h"

#include <gtest/gtest.h>

#include "app/console/test_support.h"

namespace zuv {
namespace {

using testing::CaptureStandardStreams;

TEST(StepPrinterTest, WritesWordsToStandardOutput) {
  struct Case {
    const char* name;
    void (*print)(bool, bool);
    bool leadingBlank, extraLineBreak, stdoutColours, stderrColours;
    const char* expectedOut;
  };
  const Case cases[] = {
      {"succeeded coloured", printSucceeded, true, true, true, false, "\x1b[22m\x1b[32m succeeded\n\n\x1b[0m"},
      {"succeeded plain", printSucceeded, true, true, false, true, " succeeded\n\n"},
      {"succeeded bare", printSucceeded, false, false, true, true, "\x1b[22m\x1b[32msucceeded\n\x1b[0m"},
      // The failure word carries errorStyle's colours on standard output itself;
      // standard error stays untouched whatever its flag.
      {"failed coloured", printFailed, false, false, true, true, "\x1b[1m\x1b[31mfailed\n\x1b[0m"},
      {"failed plain", printFailed, true, false, false, true, " failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureStandardStreams capture(c.stdoutColours, c.stderrColours);
    c.print(c.leadingBlank, c.extraLineBreak);
    EXPECT_EQ(capture.out(), c.expectedOut);
    EXPECT_EQ(capture.err(), "");
  }
}

}  // namespace
}  // namespace zuv
