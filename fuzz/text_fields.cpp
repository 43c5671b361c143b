// text_fields.cpp - field splitting, trimming, quotes, key-value lines and
// the number readers, the numbers against the C library's sscanf and strtol.
//
// Input: one byte that serves as the separator, then the text.
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/console/text_format.h"
#include "fuzz/fuzz_support.h"
#include "linuxinfo/text_fields.h"

namespace {

using zuv::fuzz::check;

// Tests the field and number helpers. The first input byte is the separator and the rest is the
// text, which every check receives. splitFields, trimWhiteSpace, unquote and forEachKeyValue are
// held to structural properties. scanDotted and toInt are compared value by value with sscanf and
// strtoll. isBlank casts to unsigned char because passing a negative char to isspace is undefined.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void checkSplit(const std::string& text, char separator) {
  std::string joined;
  // Untrimmed, the pieces joined must equal the text with every separator removed, so only
  // separators and empty pieces may be dropped: "a,,b" with ',' gives "a" and "b", joined "ab".
  for (const std::string& piece : zuv::splitFields(text, separator, false)) {
    check(!piece.empty(), "splitFields kept an empty piece");
    check(piece.find(separator) == std::string::npos, "a piece holds the separator");
    joined += piece;
  }
  std::string expected;
  for (char c : text)
    if (c != separator) expected += c;
  check(joined == expected, "splitFields lost or added characters");
  // The trimmed form is held only to non-empty pieces without blank ends.
  for (const std::string& piece : zuv::splitFields(text, separator, true)) {
    check(!piece.empty(), "trimmed splitFields kept an empty piece");
    check(!isBlank(piece.front()) && !isBlank(piece.back()), "a trimmed piece has white space at an end");
  }
  const std::string trimmed = zuv::trimWhiteSpace(text);
  check(zuv::trimWhiteSpace(trimmed) == trimmed, "trimWhiteSpace is not idempotent");
}

void checkQuotes(const std::string& text) {
  const std::string unquoted = zuv::unquote(text);
  if (zuv::isQuoted(text)) {
    // A matching pair needs at least two characters, so a lone quote character is never quoted:
    // "'x'" unquotes to "x".
    check(text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''),
          "isQuoted without a matching pair");
    check(unquoted == text.substr(1, text.size() - 2), "unquote took more than the pair");
  } else {
    check(unquoted == text, "unquote changed an unquoted text");
  }
}

void checkKeyValues(const std::string& text) {
  std::istringstream in(text);
  zuv::forEachKeyValue(in, [](const std::string& key, const std::string& value) {
    for (const std::string* field : {&key, &value}) {
      // Every key and value must be non-empty, hold no '=' or line feed and have no white space at
      // either end.
      check(!field->empty() && field->find('=') == std::string::npos && field->find('\n') == std::string::npos,
            "forEachKeyValue gave a malformed field");
      check(!isBlank(field->front()) && !isBlank(field->back()), "forEachKeyValue gave an untrimmed field");
    }
    return true;
  });
}

// scanDotted against sscanf("%ld.%ld.%ld"), which it promises to read like.
void checkDotted(const std::string& text) {
  // sscanf stops at the first NUL, so both readers get the text cut there.
  const std::string cText = text.substr(0, text.find('\0'));
  // The -7 values mark untouched slots: both readers must leave the same slots untouched and store
  // equal numbers in the rest.
  int64_t ours[3] = {-7, -7, -7};
  const int stored = zuv::scanDotted(cText, {&ours[0], &ours[1], &ours[2]});
  long reference[3] = {-7, -7, -7};
  int expected = std::sscanf(cText.c_str(), "%ld.%ld.%ld", &reference[0], &reference[1], &reference[2]);
  // sscanf returns EOF when the input ends before the first conversion, as for an empty or blank
  // text; that counts as nothing stored.
  if (expected == EOF) expected = 0;
  check(stored == expected, "scanDotted stored " + std::to_string(stored) + ", sscanf " + std::to_string(expected));
  for (int i = 0; i < 3; ++i)
    check(ours[i] == reference[i], "scanDotted number " + std::to_string(i) + " is " + std::to_string(ours[i]) +
                                       ", sscanf's " + std::to_string(reference[i]));
}

// toInt against strtol: leading white space, a sign, decimal digits.
void checkToInt(const std::string& text) {
  const std::string cText = text.substr(0, text.find('\0'));
  const char* begin = cText.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  int32_t expected = -99;
  // The expected value stays -99 when there are no digits, strtoll overflows, or the value is
  // outside int32_t: "2147483648" fits a long long but exceeds INT32_MAX, so -99.
  if (end != begin && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX)
    expected = static_cast<int32_t>(value);
  // toInt is given the full text, NULs included, with -99 as its fallback.
  check(zuv::toInt(text, -99) == expected,
        "toInt gave " + std::to_string(zuv::toInt(text, -99)) + ", strtol " + std::to_string(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Any byte, NUL included, may act as the separator.
  const char separator = static_cast<char>(data[0]);
  const std::string text = zuv::fuzz::text(data + 1, size - 1);
  checkSplit(text, separator);
  checkQuotes(text);
  checkKeyValues(text);
  checkDotted(text);
  checkToInt(text);
  return 0;
}
