// progress_step_test.cpp - every way out of a step ends its line once.
#include "app/console/progress_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "app/console/test_support.h"

namespace zuv {
namespace {

using testing::CaptureStandardStreams;

/// One way through a step: what the body does and what the streams show.
struct Case {
  const char* name;
  std::function<void(ProgressStep&)> body;
  const char* expectedOut;
  const char* expectedErr;
};

/// Runs every case on a fresh step from `makeStep`, ended when it goes.
template <std::size_t N, typename MakeStep>
void expectEveryCase(const Case (&cases)[N], MakeStep makeStep) {
  // Each case gets a new capture and a new step; the inner block destroys the step before the
  // streams are read, so the destructor's output counts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureStandardStreams capture(false, false);
    {
      ProgressStep step = makeStep();
      c.body(step);
    }
    EXPECT_EQ(capture.out(), c.expectedOut);
    EXPECT_EQ(capture.err(), c.expectedErr);
  }
}

TEST(ProgressStepTest, EndsTheLineOnEveryWayOut) {
  // Left without a word, the destructor adds "failed"; a detail breaks the label's line, so
  // "succeeded" ends up on a line of its own.
  const Case cases[] = {
      {"success", [](ProgressStep& s) { s.succeed(); }, "Step... succeeded\n", ""},
      {"failure with a message", [](ProgressStep& s) { s.fail("broken"); }, "Step... failed\n",
       "broken\n"},
      {"a second failure adds its message, not a second word",
       [](ProgressStep& s) {
         // The second fail() finds the line ended and adds no second word, but its message still
         // reaches standard error.
         s.fail("first");
         s.fail("second");
       },
       "Step... failed\n", "first\nsecond\n"},
      {"success after failure changes nothing",
       [](ProgressStep& s) {
         s.fail();
         s.succeed();
       },
       "Step... failed\n", ""},
      {"abandoned: no word, only the message", [](ProgressStep& s) { s.abandon("mismatch"); },
       "Step... ", "mismatch\n"},
      {"left without a word", [](ProgressStep&) {}, "Step... failed\n", ""},
      {"detail below the label",
       [](ProgressStep& s) {
         s.detail("using tar");
         s.succeed();
       },
       "Step... \n-- using tar\nsucceeded\n", ""},
  };
  expectEveryCase(cases, [] { return ProgressStep("Step... "); });
}

TEST(ProgressStepTest, SilentStepShowsItselfOnlyWhenItFails) {
  // A silent success writes nothing, its detail included; abandoning shows the label and a line
  // break before the message; left without a word it stays unseen.
  const Case cases[] = {
      {"success", [](ProgressStep& s) { s.detail("using tar"); s.succeed(); }, "", ""},
      {"failure", [](ProgressStep& s) { s.fail("broken"); }, "Step... failed\n", "broken\n"},
      {"abandoned", [](ProgressStep& s) { s.abandon("mismatch"); }, "Step... \n", "mismatch\n"},
      {"left without a word", [](ProgressStep&) {}, "", ""},
  };
  expectEveryCase(cases, [] { return ProgressStep::silent("Step... "); });
}

TEST(ProgressStepTest, ExceptionEndsTheLineBeforeTheReport) {
  CaptureStandardStreams capture(false, false);
  try {
    // The step is destroyed while the exception unwinds, before the catch block runs, so "failed"
    // ends the label's line ahead of the report.
    ProgressStep step("Unpacking... ");
    throw std::runtime_error("disk full");
  } catch (const std::exception& e) {
    std::cout << "report: " << e.what() << "\n";
  }
  EXPECT_EQ(capture.out(), "Unpacking... failed\nreport: disk full\n");
}

TEST(ProgressStepTest, MessagesTakeTheirStyleOnStandardError) {
  // With styling on, the failure word and the message each come wrapped in their style's escape
  // sequences, closed by a reset after the newline.
  CaptureStandardStreams capture(true, true);
  {
    ProgressStep step("Step... ");
    step.fail("careful", warningStyle);
  }
  EXPECT_EQ(capture.out(), "Step... \x1b[1m\x1b[31mfailed\n\x1b[0m");
  EXPECT_EQ(capture.err(), "\x1b[22m\x1b[33mcareful\n\x1b[0m");
}

TEST(ProgressStepTest, DetailLinesBeforeAndBelowALabel) {
  CaptureStandardStreams capture(false, false);
  // Without leadingBreak the line starts at once; with it a line break comes first, here leaving a
  // blank line between the two.
  printDetail("first");
  printDetail("second", true);
  EXPECT_EQ(capture.out(), "-- first\n\n-- second\n");
}

}  // namespace
}  // namespace zuv
