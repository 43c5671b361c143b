// linux_info.h - the process-wide record of the Linux environment.
//
// Distribution and release come from files under /etc, the escalation tool
// from the distribution (and PATH), the init system from marker paths. The
// record is detected once per process and never changes afterwards. A
// zuv::Exception during detection is reported on standard error and ends it;
// the record then keeps what was found so far. Other exceptions propagate.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "linuxinfo/distribution.h"
#include "linuxinfo/escalation_tool.h"
#include "linuxinfo/init_system.h"

namespace zuv {

/// What was detected; fields keep their initial values where detection found nothing.
struct LinuxInfo {
  Distribution distribution = UnknownDistribution;
  EscalationTool escalationTool = UnknownTool;
  InitSystem initSystem = UnknownInit;
  int64_t major = 0;  ///< release numbers; 0 where none was found (and left out when printed)
  int64_t minor = 0;
  int64_t patch = 0;
  std::string codename;     ///< release code name as found; may be empty
  std::string description;  ///< human-readable distribution and release

  /// The record of this system, detected below "/" on the first call
  /// (thread-safe); later calls return the same record.
  static const LinuxInfo& instance();
};

/// Fills `info` from the system below `root` ("/" for the running system):
/// distribution and release, escalation tool, init system, in this order.
/// A zuv::Exception stops it; "Failed to get distro information:\n", the
/// exception's report and "\n" then go to `errors`, which is flushed.
void detect(LinuxInfo& info, const std::string& root, std::ostream& errors);

/// detect() reporting to standard error.
void detect(LinuxInfo& info, const std::string& root);

}  // namespace zuv
