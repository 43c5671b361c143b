// distribution.h - the Linux distributions this module recognises.
//
// Display texts of the named distributions are fixed; only the text of
// UnknownDistribution is translated (text domain "tuxinfo"). Nothing throws.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace zuv {

/// The recognised distributions; values above 10 all mean "unknown".
enum Distribution : int32_t {
  Ubuntu = 0,
  Debian = 1,
  CentOS = 2,
  RedHat = 3,
  ArchLinux = 4,
  Gentoo = 5,
  OpenSuse = 6,
  Sles = 7,
  Sled = 8,
  LinuxMint = 9,
  AmazonLinux = 10,
  UnknownDistribution = 11,
};

/// The display text of `distribution`; every value outside 0..10 gives the
/// translated "Unknown".
std::string distributionName(Distribution distribution);

/// Writes distributionName(distribution).
std::ostream& operator<<(std::ostream& out, Distribution distribution);

}  // namespace zuv
