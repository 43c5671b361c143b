// digest_check_test.cpp - sha256sum's output against the recorded digest.
#include "installer/digest_check.h"

#include <gtest/gtest.h>

#include <string>

namespace zuv {
namespace {

// SHA-256 of the empty input.
constexpr unsigned char kRecorded[kDigestBytes] = {
    0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14, 0x9a, 0xfb, 0xf4, 0xc8, 0x99, 0x6f, 0xb9, 0x24,
    0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b, 0x93, 0x4c, 0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55};
// The digit form of kRecorded, which every Matches case below relies on.
const std::string kHex = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(DigestCheckTest, ReadsTheFirstWord) {
  // otherLast keeps 64 valid digits but changes the last byte, so the result is Mismatch with
  // length 64.
  std::string otherLast = kHex;
  otherLast.back() = '4';
  std::string notHex = kHex;
  // Position 10 is inside the word, so the length stays 64 and the result is Mismatch.
  notHex[10] = 'g';
  struct Case {
    const char* name;
    std::string output;
    DigestCheck::Result result;
    std::size_t length;
  };
  // Each length is that of the first space-separated word. The trailing " *-" is what follows the
  // digest in sha256sum output, and only the word before it is read.
  const Case cases[] = {
      {"sha256sum -b", kHex + " *-\n", DigestCheck::Matches, 64},
      {"upper case digits", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855 *-\n",
       DigestCheck::Matches, 64},
      {"leading blanks", "   " + kHex + " *-", DigestCheck::Matches, 64},
      {"last byte differs", otherLast + " *-\n", DigestCheck::Mismatch, 64},
      {"not a hexadecimal digit", notHex + " *-\n", DigestCheck::Mismatch, 64},
      {"63 digits", kHex.substr(1) + " *-\n", DigestCheck::UnexpectedLength, 63},
      {"no blank: the line end counts", kHex + "\n", DigestCheck::UnexpectedLength, 65},
      {"nothing", "", DigestCheck::UnexpectedLength, 0},
      {"blanks only", "   ", DigestCheck::UnexpectedLength, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DigestCheck check = checkDigest(c.output, kRecorded);
    EXPECT_EQ(check.result, c.result);
    // The length is checked even on failure, since callers can report it.
    EXPECT_EQ(check.length, c.length);
  }
}

}  // namespace
}  // namespace zuv
