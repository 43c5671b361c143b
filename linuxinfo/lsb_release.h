// lsb_release.h - reading /etc/lsb-release.
//
// Throws FsError when the existence test fails for a reason other than a
// missing file; a file that cannot be opened reads as empty.
#pragma once

#include <string>

#include "linuxinfo/linux_info.h"

namespace zuv {

/// Reads <root>/etc/lsb-release into `info`. Only DISTRIB_ID "Ubuntu" or
/// "LinuxMint" is recognised; other keys count only after it. True when
/// `info.distribution` is known at the end; false (nothing read) when the
/// file does not exist.
bool parseLsbRelease(LinuxInfo& info, const std::string& root);

}  // namespace zuv
