// title_box.cpp - the boxed title line.
#include "app/console/title_box.h"

namespace zuv {

std::string titleBox(const std::string& text) {
  constexpr std::size_t kColumns = 80;
  const std::string rule(text.size() + 4, '-');
  // The rule is the text plus four for "> " and " <": a 10-character text gives a 14-wide rule and
  // (80 - 14) / 2 = 33 spaces.
  const std::string indent(rule.size() < kColumns ? (kColumns - rule.size()) / 2 : 0, ' ');
  return indent + rule + "\n" + indent + "> " + text + " <\n" + indent + rule;
}

}  // namespace zuv
