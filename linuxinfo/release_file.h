// release_file.h - the distribution-specific release files under /etc.
//
// searchReleaseFiles() throws FsError when an existence test fails for a
// reason other than a missing file. A file that cannot be opened reads as empty.
#pragma once

#include <string>

#include "linuxinfo/linux_info.h"

namespace zuv {

/// Tests gentoo-release, debian_version, centos-release, redhat-release and
/// SuSE-release under <root>/etc in this order; the first that exists sets
/// `info.distribution` and is read with parseReleaseFile(). False when none exists.
bool searchReleaseFiles(LinuxInfo& info, const std::string& root);

/// Reads the release file at `path` in the format of `info.distribution`
/// (Gentoo, Debian, CentOS, RedHat, Sles, Sled); other distributions read nothing.
void parseReleaseFile(LinuxInfo& info, const std::string& path);

}  // namespace zuv
