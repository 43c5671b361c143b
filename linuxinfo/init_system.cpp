// init_system.cpp - display texts of the init systems.
#include "linuxinfo/init_system.h"

#include <ostream>

namespace zuv {

// The default branch covers UnknownInit and any cast value outside 0..4. For example,
// static_cast<InitSystem>(9) gives "Unknown Init System". No text is translated.
std::string initSystemName(InitSystem initSystem) {
  switch (initSystem) {
    case Systemd: return "systemd";
    case Upstart: return "upstart";
    case SysV: return "UNIX System V";
    case OpenRC: return "OpenRC";
    case Docker: return "Docker";
    default: return "Unknown Init System";
  }
}

std::ostream& operator<<(std::ostream& out, InitSystem initSystem) {
  return out << initSystemName(initSystem);
}

}  // namespace zuv
