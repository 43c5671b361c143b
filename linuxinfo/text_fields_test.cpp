// text_fields_test.cpp - splitting, number scanning and quotes.
#include "linuxinfo/text_fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <utility>

namespace zuv {
namespace {

using Fields = std::vector<std::string>;

// Each case checks a rule of splitFields: trimming around the separator, a trailing separator
// giving no empty field, runs of separators, and spaces kept when `trim` is off.
TEST(SplitFields, KeyValueAndBlankRules) {
  struct Case {
    const char* text;
    char separator;
    bool trim;
    Fields expected;
  };
  // The VERSION_ID case shows that trimming removes the '\r' but keeps the quotes, because
  // splitting never unquotes.
  const Case cases[] = {
      {"DISTRIB_ID = Ubuntu ", '=', true, {"DISTRIB_ID", "Ubuntu"}},
      {"KEY=", '=', true, {"KEY"}},
      {"A = = B=C", '=', true, {"A", "B", "C"}},
      {"VERSION_ID=\"10\"\r", '=', true, {"VERSION_ID", "\"10\""}},
      {"", '=', true, {}},
      {"Red  Hat\tLinux ", ' ', false, {"Red", "Hat\tLinux"}},
      {"7..9.", '.', false, {"7", "9"}},
  };
  for (const Case& c : cases) {
    // Streaming c.text names the case that failed in the test output.
    EXPECT_EQ(splitFields(c.text, c.separator, c.trim), c.expected) << c.text;
  }
}

TEST(ForEachKeyValue, SkipsShortLinesReadsTheLastLineAndStopsWhenAsked) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The empty line, "NOVALUE=" and "# comment" each give fewer than two fields and are skipped,
  // "B=x=y\r" gives B and x, and returning false at STOP keeps C=3 from ever being seen.
  std::istringstream input(" A = 1 \n\nNOVALUE=\n# comment\nB=x=y\r\nSTOP=now\nC=3");
  Pairs seen;
  forEachKeyValue(input, [&seen](const std::string& key, const std::string& value) {
    seen.emplace_back(key, value);
    return key != "STOP";
  });
  EXPECT_EQ(seen, (Pairs{{"A", "1"}, {"B", "x"}, {"STOP", "now"}}));

  // The last line has no line break; std::getline still returns it, and only the following read
  // fails.
  std::istringstream unterminated("A=1\nB=2");
  seen.clear();
  forEachKeyValue(unterminated, [&seen](const std::string& key, const std::string& value) {
    seen.emplace_back(key, value);
    return true;
  });
  EXPECT_EQ(seen, (Pairs{{"A", "1"}, {"B", "2"}}));
}

TEST(ScanDotted, BehavesLikeScanf) {
  // Each target starts at 77 so that a target scanDotted must leave alone is seen to be unchanged.
  constexpr int64_t kUnset = 77;
  struct Case {
    const char* text;
    int stored;
    int64_t a, b, c;
  };
  // The last case overflows both ways: the first 20-digit number clamps to the maximum and the
  // negative one after the dot clamps to the minimum.
  const Case cases[] = {
      {"20.04", 2, 20, 4, kUnset},
      {"9.13", 2, 9, 13, kUnset},
      {"7.9.2009", 3, 7, 9, 2009},
      {" 7. 9", 2, 7, 9, kUnset},      // white space is skipped before each number
      {"7 .9", 1, 7, kUnset, kUnset},  // but not before the dot
      {"10", 1, 10, kUnset, kUnset},
      {"-1.+2", 2, -1, 2, kUnset},
      {"bullseye/sid", 0, kUnset, kUnset, kUnset},
      {"\"10\"", 0, kUnset, kUnset, kUnset},
      {"2.x", 1, 2, kUnset, kUnset},
      {"", 0, kUnset, kUnset, kUnset},
      {"99999999999999999999.-99999999999999999999", 2, std::numeric_limits<int64_t>::max(),
       std::numeric_limits<int64_t>::min(), kUnset},
  };
  for (const Case& c : cases) {
    // Fresh targets for each case keep a value stored by one case from showing up in the next.
    int64_t a = kUnset, b = kUnset, d = kUnset;
    EXPECT_EQ(scanDotted(c.text, {&a, &b, &d}), c.stored) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(d, c.c) << c.text;
  }
}

TEST(Quotes, UnquoteRemovesOneMatchingPair) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // "\"\"x\"\"" loses only its outer pair, and "'\"x\"'" shows that inner quotes of the other kind
  // stay.
  for (const Case& c : std::vector<Case>{{"\"Ubuntu 20.04.1 LTS\"", "Ubuntu 20.04.1 LTS"},
                                         {"'Debian GNU/Linux 12'", "Debian GNU/Linux 12"},
                                         {"Ubuntu", "Ubuntu"},
                                         {"\"Ubuntu", "\"Ubuntu"},
                                         {"\"Ubuntu'", "\"Ubuntu'"},
                                         {"\"\"", ""},
                                         {"\"", "\""},
                                         {"\"\"x\"\"", "\"x\""},
                                         {"'\"x\"'", "\"x\""}}) {
    EXPECT_EQ(unquote(c.text), c.expected) << c.text;
    // In these cases isQuoted is true exactly when unquote changed the text.
    EXPECT_EQ(isQuoted(c.text), std::string(c.text) != c.expected) << c.text;
  }
}

}  // namespace
}  // namespace zuv
