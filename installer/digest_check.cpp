// digest_check.cpp - the first word of sha256sum's output against the recorded bytes.
#include "installer/digest_check.h"

namespace zuv {

namespace {
// -1 marks a non-hex digit, so a 'g' in the output gives Mismatch, not a length error.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view firstWord(std::string_view text) {
  // Only spaces are skipped: a tab or newline counts as part of the word.
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  text.remove_prefix(begin);
  // Without a later space the word runs to the end, so "hex\n" is 65 long.
  return text.substr(0, text.find(' '));
}
}  // namespace

DigestCheck checkDigest(std::string_view toolOutput, const unsigned char* recorded) {
  const std::string_view hex = firstWord(toolOutput);
  if (hex.size() != kDigestHexLength) return {DigestCheck::UnexpectedLength, hex.size()};
  for (std::size_t i = 0; i < kDigestBytes; ++i) {
    const int high = hexValue(hex[2 * i]);
    const int low = hexValue(hex[2 * i + 1]);
    // Byte i comes from digits 2i and 2i+1: "e3" gives (14 << 4) | 3 = 227. The first bad pair
    // ends the check.
    if (high < 0 || low < 0 || ((high << 4) | low) != recorded[i])
      return {DigestCheck::Mismatch, hex.size()};
  }
  return {DigestCheck::Matches, hex.size()};
}

}  // namespace zuv
