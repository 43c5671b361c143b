// title_box_test.cpp - the boxed title line.
#include "app/console/title_box.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

std::string expectedBox(std::size_t indent, const std::string& text) {
  const std::string pad(indent, ' ');
  const std::string rule(text.size() + 4, '-');
  return pad + rule + "\n" + pad + "> " + text + " <\n" + pad + rule;
}

TEST(TitleBoxTest, CentresInEightyColumns) {
  const std::string ten = "0123456789";
  EXPECT_EQ(titleBox(ten), expectedBox(33, ten));
  EXPECT_EQ(titleBox("ZUV Trusted Lan Sensing Server"), expectedBox(23, "ZUV Trusted Lan Sensing Server"));
  EXPECT_EQ(titleBox("odd"), expectedBox(36, "odd"));  // (80 - 7) / 2
  const std::string pad(38, ' ');  // (80 - 4) / 2
  EXPECT_EQ(titleBox(""), pad + "----\n" + pad + ">  <\n" + pad + "----");
}

TEST(TitleBoxTest, NoIndentWhenTheRuleFillsTheLine) {
  EXPECT_EQ(titleBox(std::string(75, 'x')), expectedBox(0, std::string(75, 'x')));  // rule of 79: (80 - 79) / 2
  EXPECT_EQ(titleBox(std::string(74, 'x')), expectedBox(1, std::string(74, 'x')));
  EXPECT_EQ(titleBox(std::string(76, 'x')), expectedBox(0, std::string(76, 'x')));
  EXPECT_EQ(titleBox(std::string(77, 'x')), expectedBox(0, std::string(77, 'x')));
  EXPECT_EQ(titleBox(std::string(200, 'x')), expectedBox(0, std::string(200, 'x')));
}

}  // namespace
}  // namespace zuv
