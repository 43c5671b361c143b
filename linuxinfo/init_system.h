// init_system.h - the init systems this module tells apart.
//
// A Docker container counts as an init system of its own. The display texts
// are not translated. Nothing throws.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace zuv {

/// The init system, or Docker for a container; values above 4 all mean "unknown".
enum InitSystem : int32_t {
  Systemd = 0,
  Upstart = 1,
  SysV = 2,
  OpenRC = 3,
  Docker = 4,
  UnknownInit = 5,
};

/// The display text of `initSystem`; every value outside 0..4 gives
/// "Unknown Init System".
std::string initSystemName(InitSystem initSystem);

/// Writes initSystemName(initSystem).
std::ostream& operator<<(std::ostream& out, InitSystem initSystem);

}  // namespace zuv
