// kernel_config.h - whether the running kernel was built with a configuration option.
//
// The kernel's own copy, /proc/config.gz, is decompressed with the system's
// gunzip; when that is missing or fails, or lacks the option, the file that
// distributions install as /boot/config-<kernel release> is read. Only the
// /boot existence test may throw: FsError for an error other than a missing
// file (no search permission on /boot, say); kernelConfigOptionSet also
// throws when no configuration can be read at all.
#pragma once

#include <iosfwd>
#include <string>

namespace zuv {

/// True when `option` (a CONFIG_ name, matched exactly) is "y" or "m" in the
/// running kernel's configuration.
bool kernelConfigHas(const std::string& option);

/// The same with /proc and /boot below `root` ("/" for the running system).
bool kernelConfigHas(const std::string& option, const std::string& root);

/// As kernelConfigHas below `root`, but a system whose configuration cannot
/// be read at all is no "not set": throws RuntimeError "No kernel
/// configuration could be read: <each source>: <why>" when neither source
/// could be read. Also throws what kernelConfigHas throws.
bool kernelConfigOptionSet(const std::string& option, const std::string& root);

/// True when a line of `config` reads `option`=y or `option`=m, with white
/// space around either field allowed. Comments and other values do not count.
bool configTextHas(std::istream& config, const std::string& option);

}  // namespace zuv
