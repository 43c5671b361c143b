// distribution.cpp - display texts of the distributions.
#include "linuxinfo/distribution.h"


#include <ostream>

#include "pal/text_domains.h"

namespace zuv {

// Every named distribution returns a fixed text. Any other value reaches the default and the
// translated "Unknown": UnknownDistribution itself and integers cast from outside 0..10 alike.
std::string distributionName(Distribution distribution) {
  switch (distribution) {
    case Ubuntu: return "Ubuntu";
    case Debian: return "Debian";
    case CentOS: return "CentOS";
    case RedHat: return "Red Hat";
    case ArchLinux: return "Arch Linux";
    case Gentoo: return "Gentoo";
    case OpenSuse: return "openSUSE";
    case Sles: return "SUSE Linux Enterprise Server";
    case Sled: return "SUSE Linux Enterprise Desktop";
    case LinuxMint: return "Linux Mint";
    case AmazonLinux: return "Amazon Linux";
    default: return tuxinfoText("Unknown");
  }
}

std::ostream& operator<<(std::ostream& out, Distribution distribution) {
  // The stream is returned so that insertions can be chained.
  return out << distributionName(distribution);
}

}  // namespace zuv
