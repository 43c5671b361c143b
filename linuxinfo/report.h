// report.h - the environment record in words.
//
// Labels are translated in text domain "tuxinfo"; the values keep their own
// display texts. Nothing here throws beyond the stream's own behaviour.
#pragma once

#include <iosfwd>
#include <string>

#include "linuxinfo/linux_info.h"

namespace zuv {

/// major, ".minor" and ".patch", each left out when it is 0: 7, 0, 1 gives
/// "7.1"; all zeros give "".
std::string versionText(const LinuxInfo& info);

/// Writes the lines "Distribution name: ", "Version: " (only with a version
/// text), "Codename: " (only with a code name), "Init system: " and
/// "Escalation tool: ", each ended by "\n"; returns `out`.
std::ostream& writeReport(std::ostream& out, const LinuxInfo& info);

}  // namespace zuv
