// exit_info.cpp - printed form of a child's result.
#include "pal/proc/exit_info.h"

#include <ostream>

namespace zuv::proc {

std::string ExitInfo::toString() const {
  std::string text = "finished: ";
  text += finished ? "1" : "0";
  text += "\nkilled: ";
  text += killed() ? "1" : "0";
  // The code line is left out for an unfinished wait, whose status is meaningless, and for a
  // killed child, whose exitCode is the fixed 255.
  if (finished && !killed()) text += "\ncode: " + std::to_string(exitCode());
  return text;
}

std::ostream& operator<<(std::ostream& out, const ExitInfo& info) { return out << info.toString(); }

}  // namespace zuv::proc
