// text_fields.cpp - field splitting, key-value lines, number scanning and quote handling.
#include "linuxinfo/text_fields.h"

#include <cctype>
#include <istream>
#include <limits>

#include "pal/fs/regular_file.h"

namespace zuv {

std::string releaseFileText(const std::string& path) {
  std::string text;
  // The size limit 1 << 20 is 1,048,576 bytes; no result of the read is checked here, so the
  // caller gets whatever text the read left in `text`, starting from an empty string.
  fs::readRegularFile(path, text, std::size_t{1} << 20);
  return text;
}

namespace {

// The cast to unsigned char is needed because std::isspace is undefined for negative values, which
// bytes above 0x7F become where char is signed.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
// Only the ASCII digits 0 to 9 count, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the caller's text, so it is valid only as long as that text is; all white
// space gives an empty view.
std::string_view trimmedView(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// One "%zd" conversion starting at `pos`; advances `pos` behind the number.
bool scanNumber(std::string_view text, size_t& pos, int64_t& value) {
  // Scanning works on a copy, so `pos` moves only on success and a failed scan leaves it where it
  // was.
  size_t at = pos;
  while (at < text.size() && isSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // A digit must follow the optional sign, so "+", "-x" and "" fail with nothing stored.
  if (at >= text.size() || !isDigit(text[at])) return false;
  // Accumulate as a negative number so that INT64_MIN is reachable.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t result = 0;
  bool overflow = false;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    const int digit = text[at] - '0';
    // The next step is result * 10 - digit, which stays at or above kMin only while result >=
    // (kMin + digit) / 10; with digit 8 the bound is -922337203685477580, which still gives
    // exactly kMin, while digit 9 raises the bound to -922337203685477579 and flags overflow.
    if (result < (kMin + digit) / 10) overflow = true;
    // Digits are still consumed after an overflow, so `pos` ends behind the whole number.
    if (!overflow) result = result * 10 - digit;
  }
  if (overflow) {
    value = negative ? kMin : std::numeric_limits<int64_t>::max();
  } else if (negative) {
    value = result;
  } else {
    // Only the positive text 9223372036854775808 ends exactly at kMin, and it is clamped to the
    // maximum, since negating kMin would overflow.
    value = result == kMin ? std::numeric_limits<int64_t>::max() : -result;
  }
  pos = at;
  return true;
}

}  // namespace

std::vector<std::string> splitFields(std::string_view text, char separator, bool trim) {
  std::vector<std::string> fields;
  size_t start = 0;
  // Using <= lets the piece after a trailing separator be looked at as well; "7..9." gives "7",
  // "", "9", "" and keeps {"7", "9"}, and an empty text gives no fields.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (trim) piece = trimmedView(piece);
    if (!piece.empty()) fields.emplace_back(piece);
    // After the last piece `end` is text.size(), so `start` passes the size and the loop ends.
    start = end + 1;
  }
  return fields;
}

void forEachKeyValue(std::istream& input, const KeyValueHandler& handle) {
  std::string line;
  while (std::getline(input, line)) {
    // Fields past the second are ignored, so "B=x=y" gives key B and value x; trimming also
    // removes a trailing '\r'.
    const auto fields = splitFields(line, '=', true);
    // "KEY=" and lines without '=' yield fewer than two fields and are skipped.
    if (fields.size() < 2) continue;
    if (!handle(fields[0], fields[1])) return;
  }
}

int scanDotted(std::string_view text, std::initializer_list<int64_t*> targets) {
  size_t pos = 0;
  int stored = 0;
  for (int64_t* target : targets) {
    if (stored > 0) {
      // The dot must follow the previous number directly, so "7 .9" stops after one number, while
      // white space after the dot is skipped by scanNumber.
      if (pos >= text.size() || text[pos] != '.') break;
      ++pos;
    }
    int64_t value = 0;
    // A failed scan stores nothing into this target or any later one.
    if (!scanNumber(text, pos, value)) break;
    *target = value;
    ++stored;
  }
  return stored;
}

std::string trimWhiteSpace(std::string_view text) { return std::string(trimmedView(text)); }

std::string unquote(std::string_view text) {
  // A lone quote has size 1 and is not quoted, while a bare pair "" gives an empty text.
  if (isQuoted(text)) return std::string(text.substr(1, text.size() - 2));
  return std::string(text);
}

bool isQuoted(std::string_view text) {
  // The last character must equal the first, so mixed quotes such as "x' count as unquoted.
  return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
}

}  // namespace zuv
