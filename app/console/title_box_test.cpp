// title_box_test.cpp - the boxed title line.
#include "app/console/title_box.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

TEST(TitleBoxTest, CentresInEightyColumnsUnlessTheRuleFillsThem) {
  struct Case {
    std::string text;
    std::size_t indent;
    std::size_t ruleWidth;
  };
  // The rule width is the text length plus 4, and the indent is half of what the rule leaves of
  // 80, rounded down. It is zero once the rule reaches 80, and beyond, as with 77 x's giving 81.
  const Case cases[] = {
      {"0123456789", 33, 14},
      {"ZUV Trusted Lan Sensing Server", 23, 34},
      {"odd", 36, 7},  // (80 - 7) / 2
      {"", 38, 4},
      {std::string(74, 'x'), 1, 78},
      {std::string(75, 'x'), 0, 79},  // (80 - 79) / 2
      {std::string(76, 'x'), 0, 80},
      {std::string(77, 'x'), 0, 81},
      {std::string(200, 'x'), 0, 204},
  };
  for (const Case& c : cases) {
    // Labels a failing expectation with the text of its case.
    SCOPED_TRACE(c.text);
    const std::string pad(c.indent, ' ');
    const std::string rule(c.ruleWidth, '-');
    EXPECT_EQ(titleBox(c.text), pad + rule + "\n" + pad + "> " + c.text + " <\n" + pad + rule);
  }
}

}  // namespace
}  // namespace zuv
