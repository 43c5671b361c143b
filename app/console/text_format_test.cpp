// text_format_test.cpp - formatting, wrapping, case, numbers, joining, substitution.
#include "app/console/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <list>
#include <set>
#include <vector>

namespace zuv {
namespace {

TEST(FormatTest, FillsInArgumentsAtEveryLength) {
  EXPECT_EQ(format("%s has %d files", "dir", 3), "dir has 3 files");
  EXPECT_EQ(format("plain"), "plain");
  EXPECT_EQ(format("%s", ""), "");
  // Around the first guess of 128 characters, and far beyond it.
  for (std::size_t length : {127u, 128u, 129u, 300u, 5000u}) {
    const std::string text(length, 'x');
    EXPECT_EQ(format("%s", text.c_str()), text) << length;
    // The brackets add two bytes, so length 127 becomes 129 and crosses the first guess from
    // below.
    EXPECT_EQ(format("<%s>", text.c_str()), "<" + text + ">") << length;
  }
}

TEST(FormatTest, RejectedFormatGivesEmptyString) {
  // In the C locale a wide character outside ASCII has no multibyte form,
  // so vsnprintf fails with EILSEQ.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(format("abc%lsdef", L"\u00e9"), "");
  const std::string wide(200, 'y');
  // A prefix longer than the first guess of 128 checks that the failure also gives the empty
  // string when the output would not fit the first buffer.
  EXPECT_EQ(format("%s%ls", wide.c_str(), L"\u00e9"), "");
}

TEST(WrapTextTest, WrapsChunksAtBreakCharacters) {
  struct Case {
    const char* name;
    std::string text;
    unsigned width, indent;
    std::string breakChars;
    char indentChar;
    std::string expected;
  };
  // In "fills exactly", "aaa " and "bbb " fill 8 columns and "ccc" counts 4, so it wraps. In
  // "indent not counted", "aaaa" counts 5 with its extra column and the three indent bytes are
  // free. In "text ending in a break character", "aaa " is ended by a break character and is not
  // the last chunk, so it counts only 4.
  const Case cases[] = {
      {"fills exactly to the width", "aaa bbb ccc", 8, 0, " ", '\t', "aaa bbb \nccc"},
      {"break character stays on its line", "aaa bbb", 5, 0, " ", '\t', "aaa \nbbb"},
      {"last chunk counts one more", "aaa bbb", 7, 0, " ", '\t', "aaa \nbbb"},
      {"fits with the extra column", "aaa bbb", 8, 0, " ", '\t', "aaa bbb"},
      {"overlong word stays whole", "abcdefghij xy", 5, 0, " ", '\t', "abcdefghij \nxy"},
      {"overlong word later on", "ab abcdefghij xy", 5, 0, " ", '\t', "ab \nabcdefghij \nxy"},
      {"hyphen breaks too", "well-known fact", 6, 0, "- ", '\t', "well-\nknown \nfact"},
      {"indent on every line", "aaa bbb ccc", 8, 1, " ", '\t', "\taaa bbb \n\tccc"},
      {"indent not counted", "aaaa", 5, 3, " ", '-', "---aaaa"},
      {"input lines kept", "one\ntwo", 80, 1, " ", '\t', "\tone\n\ttwo"},
      {"input lines wrapped apart", "aa bb\ncc dd", 4, 0, " ", '\t', "aa \nbb\ncc \ndd"},
      {"trailing line break gives an indented empty line", "abc\n", 80, 1, " ", '\t', "\tabc\n\t"},
      {"empty line in between", "a\n\nb", 80, 2, " ", ' ', "  a\n  \n  b"},
      {"empty text is the indent", "", 80, 2, " ", '\t', "\t\t"},
      {"text ending in a break character", "aaa ", 4, 0, " ", '\t', "aaa "},
      {"zero width puts each chunk on its own line", "a b c", 0, 0, " ", '\t', "a \nb \nc"},
      {"no break characters", "aaa bbb", 3, 0, "", '\t', "aaa bbb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapText(c.text, c.width, c.indent, c.breakChars, '\n', c.indentChar), c.expected) << c.name;
  }
}

TEST(WrapTextTest, UsesTheGivenLineBreak) {
  // Here '|' both splits the input and is inserted when wrapping: "aa " counts 3 and "bb" counts
  // 3, and 6 > 4 forces the break.
  EXPECT_EQ(wrapText("aa bb|cc", 4, 1, " ", '|', '>'), ">aa |>bb|>cc");
}

TEST(CaseTest, ConvertsInPlaceOrAsCopy) {
  // The umlaut's two UTF-8 bytes lie above 127 and stay unchanged, as the tests run in the C
  // locale.
  std::string text = "MiXeD 42 Ä";
  EXPECT_EQ(&toLower(text), &text);
  EXPECT_EQ(text, "mixed 42 Ä");
  EXPECT_EQ(toUpper(text), "MIXED 42 Ä");
  const std::string original = "ABC";
  EXPECT_EQ(toLowerCopy(original), "abc");
  EXPECT_EQ(original, "ABC");
}

TEST(ToIntTest, ReadsLikeStreamExtraction) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // "1,000" stops at the comma because the classic locale has no grouping, and "0x10" stops at the
  // x. One past either int32_t limit fails and gives the default.
  const Case cases[] = {
      {"2009", 2009},   {"7abc", 7},          {"abc", -1},           {"", -1},
      {"  42", 42},     {"\t-13 rest", -13},  {"+5", 5},             {"-", -1},
      {"1,000", 1},     {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"2147483648", -1}, {"-2147483649", -1}, {"99999999999", -1}, {"0x10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(toInt(c.text, -1), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(toInt("none", 17), 17);
}

TEST(JoinTest, SeparatesAndOptionallyEncloses) {
  // out starts non-empty to show that join clears it, with or without enclose.
  std::string out = "old";
  const std::vector<std::string> none;
  EXPECT_EQ(join(none, ",", out, true), "");
  out = "old";
  EXPECT_EQ(join(none, ",", out, false), "");
  const std::vector<std::string> ab{"a", "b"};
  EXPECT_EQ(join(ab, ",", out, true), ",a,b,");
  EXPECT_EQ(join(ab, ",", out, false), "a,b");
  EXPECT_EQ(join(std::vector<std::string>{"one"}, ", ", out, true), ", one, ");
  EXPECT_EQ(join(std::list<std::string>{"yes", "y", "no", "n"}, "/", out), "yes/y/no/n");
  // A set iterates in sorted order, so "b" and "a" join as "ab", and an empty separator just
  // concatenates them.
  EXPECT_EQ(join(std::set<std::string>{"b", "a"}, "", out), "ab");
}

TEST(SubstituteTest, ReplacesEveryNameInKeyOrder) {
  struct Case {
    const char* name;
    std::string text;
    std::map<std::string, std::string> values;
    std::string expected;
    std::size_t count;
  };
  // Map order is key order. In "later entry searches earlier values", a turns "{a}" into "{b}" and
  // then b finds it, making two replacements. In the reverse case, b's inserted "{a}" comes too
  // late for a.
  const Case cases[] = {
      {"repeated names", "{a}{b}{a}", {{"a", "1"}, {"b", "2"}}, "121", 3},
      {"unknown names stay", "{x} and {a}", {{"a", "1"}}, "{x} and 1", 1},
      {"value holding its own pattern is not searched again", "{a}", {{"a", "{a}{a}"}}, "{a}{a}", 1},
      {"later entry searches earlier values", "{a}", {{"a", "{b}"}, {"b", "2"}}, "2", 2},
      {"earlier entry does not see later values", "{b}", {{"a", "1"}, {"b", "{a}"}}, "{a}", 1},
      {"empty value", "x{a}y{a}z", {{"a", ""}}, "xyz", 2},
      {"no braces", "a b", {{"a", "1"}}, "a b", 0},
      {"empty map", "{a}", {}, "{a}", 0},
  };
  for (const Case& c : cases) {
    // The text is copied because substitute edits in place and the cases are const.
    std::string text = c.text;
    EXPECT_EQ(substitute(text, c.values), c.count) << c.name;
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zuv
