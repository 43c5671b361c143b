// text_format.cpp - word wrapping and {name} substitution.
//
// Input: width, indent count, indent character, line break and the break
// characters chosen by four bytes, then the text.
#include <map>

#include "app/console/text_format.h"
#include "fuzz/fuzz_support.h"

namespace {

using zuv::fuzz::check;

// Wrapping only inserts line breaks and indents: without them the text is unchanged.
void checkWrap(const std::string& text, unsigned width, unsigned indentCount, char indentChar, char lineBreak,
               const std::string& breakChars) {
  const std::string wrapped = zuv::wrapText(text, width, indentCount, breakChars, lineBreak, indentChar);
  const std::string indent(indentCount, indentChar);
  std::string content;
  for (const std::string& line : zuv::fuzz::split(wrapped, lineBreak, std::string::npos)) {
    check(line.compare(0, indent.size(), indent) == 0, "a wrapped line lacks its indent");
    content += line.substr(indent.size());
  }
  std::string expected;
  for (char c : text)
    if (c != lineBreak) expected += c;
  check(content == expected, "wrapping changed the text");
}

void checkSubstitute(const std::string& text) {
  const std::map<std::string, std::string> values{{"a", "{b}"}, {"b", "x"}, {"name", "{name}{name}"}, {"", "e"}};
  std::string substituted = text;
  const std::size_t count = zuv::substitute(substituted, values);
  if (count == 0) check(substituted == text, "nothing replaced, yet the text changed");
  std::string again = text;
  check(zuv::substitute(again, values) == count && again == substituted, "substitute is not repeatable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const char kIndentChars[] = {' ', '\t', '>', '\0'};
  // Apart from the indent characters: a line break among the indent would
  // make the lines of the result ambiguous.
  static const char kLineBreaks[] = {'\n', '\r', ';', '|'};
  static const char* const kBreakChars[] = {"- ", " ", "", "-\t ,", "\n"};
  const unsigned width = data[0];
  const unsigned indentCount = data[1] % 16;
  const char indentChar = kIndentChars[data[2] % 4];
  const char lineBreak = kLineBreaks[(data[2] / 4) % 4];
  const std::string breakChars = kBreakChars[data[3] % 5];
  const std::string text = zuv::fuzz::text(data + 4, size - 4);
  checkWrap(text, width, indentCount, indentChar, lineBreak, breakChars);
  checkSubstitute(text);
  return 0;
}
