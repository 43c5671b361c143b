// escalation_tool.h - the tool that gains root rights on this system (su or sudo).
//
// The tool paths are looked up once, when the module is initialised; before
// that, and when a program is not on PATH, they are empty. Nothing throws.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "linuxinfo/distribution.h"

namespace zuv {

/// How root rights are gained; values other than 0 and 1 mean "unknown".
enum EscalationTool : int32_t {
  Su = 0,
  Sudo = 1,
  UnknownTool = 2,
};

/// "su", "sudo", or for every other value the translated
/// "unknown escalation tool" (text domain "tuxinfo").
std::string escalationToolName(EscalationTool tool);

/// Writes escalationToolName(tool).
std::ostream& operator<<(std::ostream& out, EscalationTool tool);

/// Full path of su found on PATH by initLinuxInfoModule(); empty before or when not found.
const std::string& suPath();

/// Full path of sudo found on PATH by initLinuxInfoModule(); empty before or when not found.
const std::string& sudoPath();

/// suPath() for Su, sudoPath() for Sudo, empty for any other value.
std::string escalationToolPath(EscalationTool tool);

/// Sets suPath() and sudoPath() from PATH lookups of "su" and "sudo".
void lookUpToolPaths();

/// Binds text domain "tuxinfo" (bindTextDomain: not to an empty directory),
/// then lookUpToolPaths().
/// Call once at start, before the first LinuxInfo::instance().
void initLinuxInfoModule();

/// The tool a system of `distribution` and release `major` uses: Sudo for
/// Ubuntu, Linux Mint and Amazon Linux; for Debian after 8 (major compared
/// unsigned) Sudo only when sudo is on PATH; Su otherwise.
EscalationTool chooseEscalationTool(Distribution distribution, int64_t major);

}  // namespace zuv
