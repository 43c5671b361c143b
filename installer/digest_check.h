// digest_check.h - compares what sha256sum printed with the recorded digest.
// Nothing here throws.
#pragma once

#include <cstddef>
#include <string_view>

namespace zuv {

/// Bytes of a SHA-256 digest, and its length in hexadecimal digits.
inline constexpr std::size_t kDigestBytes = 32;
inline constexpr std::size_t kDigestHexLength = 2 * kDigestBytes;

struct DigestCheck {
  enum Result { Matches, UnexpectedLength, Mismatch };
  Result result;
  /// The length of the first blank-separated word of the output (0 when none).
  std::size_t length;
};

/// Reads the first blank-separated word of `toolOutput` as hexadecimal digits
/// (either case) and compares them with the `kDigestBytes` bytes at `recorded`.
DigestCheck checkDigest(std::string_view toolOutput, const unsigned char* recorded);

}  // namespace zuv
