// text_format.cpp - formatting, wrapping and the other message helpers.
#include "app/console/text_format.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <locale>
#include <sstream>

#include "app/console/terminal.h"

namespace zuv {
namespace {

// Buffer size of the first vsnprintf call in format: outputs of up to 128 bytes need one call,
// while longer ones are measured by it and written by a second call.
constexpr std::size_t kFirstGuess = 128;

// Appends one input line (without its line break) to `result`.
void wrapLine(std::string_view line, unsigned width, const std::string& indent, const std::string& breakChars,
              char lineBreak, std::string& result) {
  result += indent;
  std::size_t column = 0;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t breakAt = line.find_first_of(breakChars, start);
    const bool last = breakAt == std::string_view::npos;
    // A chunk runs up to and including the next break character, or to the end of the line when
    // none is left. For "aaa bbb" with " " the chunks are "aaa " and "bbb".
    const std::size_t end = last ? line.size() : breakAt + 1;
    const std::string_view chunk = line.substr(start, end - start);
    // The last chunk counts one extra column. With width 7, "aaa " takes 4 and "bbb" takes 3 + 1,
    // so 8 > 7 wraps it, while width 8 keeps both on one line.
    const std::size_t count = chunk.size() + (last ? 1 : 0);
    if (column + count <= width) {
      column += count;
    } else if (column != 0) {
      result += lineBreak;
      result += indent;
      column = count;
    } else {
      column = count;
    }
    result += chunk;
    start = end;
  }
}

}  // namespace

std::string format(const char* fmt, ...) {
  std::string result(kFirstGuess, '\0');
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The first vsnprintf consumes args, so the retry needs this untouched copy.
  va_copy(again, args);
  // The string keeps a writable terminator at data()[size()], hence size + 1.
  const int needed = std::vsnprintf(result.data(), result.size() + 1, fmt, args);
  va_end(args);
  // A negative result is a format or encoding error, and it yields the empty string.
  if (needed < 0) {
    result.clear();
  } else if (static_cast<std::size_t>(needed) <= kFirstGuess) {
    result.resize(static_cast<std::size_t>(needed));
  } else {
    // The output was truncated: for 300 bytes the first call wrote 128 and returned 300, so the
    // string grows to 300 and is written again from the copy.
    result.resize(static_cast<std::size_t>(needed));
    if (std::vsnprintf(result.data(), result.size() + 1, fmt, again) < 0) result.clear();
  }
  va_end(again);
  return result;
}

std::string wrapText(const std::string& text, unsigned width, unsigned indentCount, const std::string& breakChars,
                     char lineBreak, char indentChar) {
  const std::string indent(indentCount, indentChar);
  std::string result;
  // n line breaks make n + 1 lines: a text that ends with a line break ends
  // with an empty line, which still gets its indent.
  std::size_t start = 0;
  for (;;) {
    // Every lineBreak ends a line, so "abc\n" yields "abc" and an empty line, and each gets the
    // indent.
    const std::size_t end = text.find(lineBreak, start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    wrapLine(line, width, indent, breakChars, lineBreak, result);
    if (end == std::string::npos) break;
    result += lineBreak;
    start = end + 1;
  }
  return result;
}

std::string& toLower(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string& toUpper(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string toLowerCopy(const std::string& text) {
  std::string copy = text;
  return toLower(copy);
}

std::int32_t toInt(const std::string& text, std::int32_t defaultValue) {
  std::istringstream in(text);
  // The classic locale: no digit grouping, whatever the program's global locale.
  in.imbue(std::locale::classic());
  std::int32_t value = 0;
  // Extraction fails when there are no digits or the value lies outside int32_t, and both cases
  // give defaultValue.
  if (!(in >> value)) return defaultValue;
  return value;
}

std::size_t substitute(std::string& text, const std::map<std::string, std::string>& values) {
  std::size_t replacements = 0;
  for (const auto& [name, value] : values) {
    const std::string pattern = "{" + name + "}";
    std::size_t at = text.find(pattern);
    while (at != std::string::npos) {
      text.replace(at, pattern.size(), value);
      ++replacements;
      // Searching resumes after the inserted value, so that value is never rescanned for this
      // pattern. Later map entries still scan the whole text, values included.
      at = text.find(pattern, at + value.size());
    }
  }
  return replacements;
}

std::string wrapParagraph(const std::string& text) {
  // With an indent count of 0, the tab indent character is never written.
  return wrapText(text, consoleWidth(), 0, "- ", '\n', '\t');
}

}  // namespace zuv
