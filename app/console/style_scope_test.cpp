// style_scope_test.cpp - scope objects and the process-wide styles.
#include "app/console/style_scope.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "app/console/test_support.h"

namespace zuv {
namespace {

using testing::CaptureStandardStreams;

// Fixes each process-wide style's colour, brightness, stream and the remaining TextStyle fields at
// the values these four definitions must keep.
TEST(StyleScopeTest, ProcessWideStylesHaveTheirColoursAndStreams) {
  struct Case {
    const char* name;
    const StyleScope& scope;
    int foreground;
    bool bright;
    const std::ostream* stream;
  };
  const Case cases[] = {
      {"success", successStyle, 2, false, &std::cout},
      {"error", errorStyle, 1, true, &std::cerr},
      {"warning", warningStyle, 3, false, &std::cerr},
      {"detail", detailStyle, 6, false, &std::cout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextStyle& style = c.scope.style();
    EXPECT_EQ(style.foreground, c.foreground);
    EXPECT_EQ(style.foregroundBright, c.bright);
    EXPECT_EQ(style.background, -1);
    EXPECT_FALSE(style.backgroundBright);
    EXPECT_FALSE(style.force);
    EXPECT_EQ(&c.scope.stream(), c.stream);
  }
}

// Copying a process-wide style writes its sequence to that style's own stream: errorStyle to
// standard error, detailStyle to standard output.
TEST(StyleScopeTest, LocalCopyColoursTextOnTheStylesStream) {
  CaptureStandardStreams capture(true, true);
  {
    StyleScope s(errorStyle);
    std::cerr << "bad";
  }
  {
    StyleScope s(detailStyle);
    std::cout << "-- step";
  }
  // The bright error style opens with a different first sequence than the non-bright styles; every
  // scope ends with the same reset.
  EXPECT_EQ(capture.err(), "\x1b[1m\x1b[31mbad\x1b[0m");
  EXPECT_EQ(capture.out(), "\x1b[22m\x1b[36m-- step\x1b[0m");
}

// With standard error's colours off, standard error stays empty, because the moved scope writes
// only to std::cout.
TEST(StyleScopeTest, StyleCanBeMovedToAnotherStream) {
  CaptureStandardStreams capture(true, false);
  {
    StyleScope s(warningStyle, std::cout);
    std::cout << "warn";
  }
  EXPECT_EQ(capture.out(), "\x1b[22m\x1b[33mwarn\x1b[0m");
  EXPECT_EQ(capture.err(), "");
}

// With both colour flags off, neither the style nor the reset is written, only the text.
TEST(StyleScopeTest, WritesOnlyTheTextWhenColoursAreOff) {
  CaptureStandardStreams capture(false, false);
  {
    StyleScope s(successStyle);
    std::cout << "ok";
  }
  {
    StyleScope s(errorStyle);
    std::cerr << "bad";
  }
  EXPECT_EQ(capture.out(), "ok");
  EXPECT_EQ(capture.err(), "bad");
}

// Nothing switches colours on for the string stream, so the sequences appear only because force is
// set in the style and passed on to the reset.
TEST(StyleScopeTest, ForcedStyleResetsWithForceOnAnyStream) {
  std::ostringstream out;
  {
    StyleScope s(TextStyle{.foreground = 4, .foregroundBright = true, .force = true}, out);
    out << "title";
  }
  EXPECT_EQ(out.str(), "\x1b[1m\x1b[34mtitle\x1b[0m");
}

// The opening sequence goes to start's buffer; the buffer is then swapped for one that refuses,
// and badbit exceptions are switched on, so the reset write throws inside the destructor.
TEST(StyleScopeTest, SwallowsAFailingStreamOnReset) {
  // A buffer that refuses every character.
  struct RefusingBuffer : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
  } refusing;
  std::ostringstream start;
  std::ostream out(start.rdbuf());
  {
    StyleScope s(TextStyle{.foreground = 1, .force = true}, out);
    out.rdbuf(&refusing);
    out.exceptions(std::ios::badbit);
  }  // writing the reset fails here and must not escape the destructor
  EXPECT_TRUE(out.bad());
  // start holds only the opening sequence, which shows the reset never reached it.
  EXPECT_EQ(start.str(), "\x1b[22m\x1b[31m");
}

}  // namespace
}  // namespace zuv
