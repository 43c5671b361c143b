// os_release.h - reading /etc/os-release.
//
// Throws FsError when the existence test fails for a reason other than a
// missing file; a file that cannot be opened reads as empty.
#pragma once

#include <string>

#include "linuxinfo/linux_info.h"

namespace zuv {

/// Reads <root>/etc/os-release into `info`, line by line. An ID that is not
/// recognised stops reading at once and gives false (earlier lines stay in
/// `info`). Otherwise true when `info.distribution` is known at the end;
/// false (nothing read) when the file does not exist.
bool parseOsRelease(LinuxInfo& info, const std::string& root);

}  // namespace zuv
