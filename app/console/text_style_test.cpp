// text_style_test.cpp - SGR sequences, the colour flags and the colour decision.
#include "app/console/text_style.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <iostream>
#include <sstream>

#include "app/console/style_scope.h"
#include "app/console/test_support.h"

namespace zuv {
namespace {

using testing::CaptureStandardStreams;

// A string stream is neither std::cout nor std::cerr, so only forced values write anything here.
std::string written(const TextStyle& style) {
  std::ostringstream out;
  out << style;
  return out.str();
}

std::string written(const TextAttributes& attributes) {
  std::ostringstream out;
  out << attributes;
  return out.str();
}

TEST(TextStyleTest, WritesBackgroundThenForegroundPairs) {
  struct Case {
    TextStyle style;
    const char* expected;
  };
  // writePair writes an intensity only when the layer has a colour or is bright. Foreground 2
  // alone gives normal intensity 22 then 32, a bright layer without a colour gives just 1, and
  // nothing set gives nothing. The background pair always comes first.
  const Case cases[] = {
      {successStyle.style(), ""},  // not forced, and a string stream never has colours on
      {TextStyle{.foreground = 2, .force = true}, "\x1b[22m\x1b[32m"},
      {TextStyle{.foreground = 1, .foregroundBright = true, .force = true}, "\x1b[1m\x1b[31m"},
      {TextStyle{.foregroundBright = true, .force = true}, "\x1b[1m"},
      {TextStyle{.force = true}, ""},
      {TextStyle{.foreground = 7, .foregroundBright = true, .background = 4, .force = true},
       "\x1b[22m\x1b[44m\x1b[1m\x1b[37m"},
      {TextStyle{.background = 0, .backgroundBright = true, .force = true}, "\x1b[1m\x1b[40m"},
      // Only digits 0..7 may end up in a sequence; other numbers count as -1.
      {TextStyle{.foreground = 9, .force = true}, ""},
      {TextStyle{.foreground = 200, .foregroundBright = true, .force = true}, "\x1b[1m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.style), c.expected) << "foreground " << c.style.foreground << " background "
                                            << c.style.background;
  }
}

TEST(TextStyleTest, WritesAttributesInOrderResetUnderlineBlink) {
  struct Case {
    TextAttributes attributes;
    const char* expected;
  };
  using A = TextAttributes;
  // The aggregate order is flags, on, force. The first case is not forced and so writes nothing.
  const Case cases[] = {
      {A{A::kReset, true, false}, ""},
      {A{A::kReset, true, true}, "\x1b[0m"},
      {A{A::kUnderline, true, true}, "\x1b[4m"},
      {A{A::kUnderline, false, true}, "\x1b[24m"},
      {A{A::kBlink, true, true}, "\x1b[5m"},
      {A{A::kBlink, false, true}, "\x1b[25m"},
      {A{A::kReset | A::kUnderline | A::kBlink, true, true}, "\x1b[0m\x1b[4m\x1b[5m"},
      {A{0, true, true}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.attributes), c.expected) << "flags " << c.attributes.flags << " on " << c.attributes.on;
  }
}

TEST(TextStyleTest, FlagsBelongToTheStandardStreamObjectsOnly) {
  // Standard output is on and standard error off. The capture's destructor turns both off again
  // and restores the buffers.
  CaptureStandardStreams capture(true, false);
  std::ostringstream other;
  EXPECT_TRUE(coloursEnabled(std::cout));
  EXPECT_FALSE(coloursEnabled(std::cerr));
  // std::clog also writes to descriptor 2, yet only object identity counts.
  EXPECT_FALSE(coloursEnabled(std::clog));
  EXPECT_FALSE(coloursEnabled(other));

  // These values are not forced, so they write for std::cout and nothing for std::cerr. Foreground
  // 3 without bright gives 22 and 33, followed by the reset.
  std::cout << TextStyle{.foreground = 3} << TextAttributes{TextAttributes::kReset};
  std::cerr << TextStyle{.foreground = 3} << TextAttributes{TextAttributes::kReset};
  EXPECT_EQ(capture.out(), "\x1b[22m\x1b[33m\x1b[0m");
  EXPECT_EQ(capture.err(), "");

  // The flags change directly, and the capture still resets both to false when it ends.
  setColourUse(false, true);
  EXPECT_FALSE(coloursEnabled(std::cout));
  EXPECT_TRUE(coloursEnabled(std::cerr));
}

// The child role: decides the colours for its real descriptors and writes one
// coloured word to each stream. At exit the process-wide styles add their
// resets: two on each stream that has colours on.
int colourChild() {
  // The child runs on the descriptors runSelf chose, and its only colour variables are those the
  // case adds.
  initConsoleColours();
  { StyleScope s(successStyle); std::cout << "out"; }
  { StyleScope s(errorStyle); std::cerr << "err"; }
  return 0;
}

// By these sequences the success style is normal green and the error style bright red, and each
// word is followed by three resets.
constexpr const char* kColouredOut = "\x1b[22m\x1b[32mout\x1b[0m\x1b[0m\x1b[0m";
constexpr const char* kColouredErr = "\x1b[1m\x1b[31merr\x1b[0m\x1b[0m\x1b[0m";

enum class Sink { Pipe, Terminal };

struct Captured {
  std::string out, err;
};

Captured runColourChild(Sink outSink, Sink errSink, const std::vector<std::string>& env) {
  // Returns the reading end first: a pipe's read end or a pty master. The write end or slave goes
  // to the child, where isatty holds only for the slave.
  auto open = [](Sink sink) {
    if (sink == Sink::Pipe) {
      testing::PipeFds pipe = testing::makePipe();
      return std::pair{std::move(pipe.read), std::move(pipe.write)};
    }
    // Raw mode keeps the terminal from rewriting output, so pipe and terminal captures compare
    // against the same strings.
    testing::Pty pty = testing::makePty(24, 80);
    return std::pair{std::move(pty.master), std::move(pty.slave)};
  };
  auto [outRead, outWrite] = open(outSink);
  auto [errRead, errWrite] = open(errSink);
  const int status = testing::runSelf("colours", outWrite.get(), errWrite.get(), env);
  // Our copies of the writing ends must go, or reading would never see the end.
  outWrite.reset();
  errWrite.reset();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // A pty master reads EIO once the child's slave and our copy are closed, and drain treats that
  // as the end.
  return Captured{testing::drain(outRead.get()), testing::drain(errRead.get())};
}

TEST(ColourDecisionTest, FollowsTerminalsAndEnvironment) {
  struct Case {
    const char* name;
    Sink out, err;
    std::vector<std::string> env;
    bool outColoured, errColoured;
  };
  // Only presence matters: ZUV_FORCE_COLOR=0 still forces, and an empty ZUV_NO_COLOR still
  // switches colours off. runSelf removes TERM, so only the dumb and xterm cases have one.
  const Case cases[] = {
      {"output redirected, error on a terminal", Sink::Pipe, Sink::Terminal, {}, false, true},
      {"output on a terminal, error redirected", Sink::Terminal, Sink::Pipe, {}, true, false},
      {"both on terminals", Sink::Terminal, Sink::Terminal, {}, true, true},
      {"both redirected", Sink::Pipe, Sink::Pipe, {}, false, false},
      {"forced on pipes", Sink::Pipe, Sink::Pipe, {"ZUV_FORCE_COLOR="}, true, true},
      {"forced with a value", Sink::Pipe, Sink::Terminal, {"ZUV_FORCE_COLOR=0"}, true, true},
      {"empty no-colour wins over force", Sink::Terminal, Sink::Terminal,
       {"ZUV_NO_COLOR=", "ZUV_FORCE_COLOR=1"}, false, false},
      {"no-colour on terminals", Sink::Terminal, Sink::Terminal, {"ZUV_NO_COLOR=1"}, false, false},
      {"common no-colour, empty", Sink::Terminal, Sink::Terminal, {"NO_COLOR="}, false, false},
      {"common no-colour with a value", Sink::Terminal, Sink::Terminal, {"NO_COLOR=0"}, false, false},
      {"dumb terminal", Sink::Terminal, Sink::Terminal, {"TERM=dumb"}, false, false},
      {"other terminal type", Sink::Terminal, Sink::Pipe, {"TERM=xterm"}, true, false},
      {"forcing wins over the common variables", Sink::Pipe, Sink::Pipe,
       {"NO_COLOR=1", "TERM=dumb", "ZUV_FORCE_COLOR=1"}, true, true},
  };
  for (const Case& c : cases) {
    // Labels every failure in this iteration with the case name.
    SCOPED_TRACE(c.name);
    const Captured captured = runColourChild(c.out, c.err, c.env);
    EXPECT_EQ(captured.out, c.outColoured ? kColouredOut : "out");
    EXPECT_EQ(captured.err, c.errColoured ? kColouredErr : "err");
  }
}

}  // namespace
}  // namespace zuv

int main(int argc, char** argv) {
  // runSelf sets this variable for the child. Without it, the binary runs the tests.
  if (const char* role = std::getenv(zuv::testing::kChildRole)) {
    if (std::string(role) == "colours") return zuv::colourChild();
    // An unknown role exits with 125, which the status check in runColourChild reports as a
    // failure.
    return 125;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
