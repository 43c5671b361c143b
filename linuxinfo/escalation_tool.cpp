// escalation_tool.cpp - texts, paths and the choice of su or sudo.
#include "linuxinfo/escalation_tool.h"


#include <ostream>

#include "pal/proc/path_lookup.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {

// Written once at start-up by lookUpToolPaths(), before other threads read them.
std::string& suPathStorage() {
  static std::string path;
  return path;
}

std::string& sudoPathStorage() {
  static std::string path;
  return path;
}

}  // namespace

std::string escalationToolName(EscalationTool tool) {
  switch (tool) {
    case Su: return "su";
    case Sudo: return "sudo";
    default: return tuxinfoText("unknown escalation tool");
  }
}

std::ostream& operator<<(std::ostream& out, EscalationTool tool) {
  return out << escalationToolName(tool);
}

const std::string& suPath() { return suPathStorage(); }

const std::string& sudoPath() { return sudoPathStorage(); }

std::string escalationToolPath(EscalationTool tool) {
  switch (tool) {
    case Su: return suPath();
    case Sudo: return sudoPath();
    default: return {};
  }
}

void lookUpToolPaths() {
  suPathStorage() = proc::findInPath("su");
  sudoPathStorage() = proc::findInPath("sudo");
}

EscalationTool chooseEscalationTool(Distribution distribution, int64_t major) {
  switch (distribution) {
    case Debian:
      // Unsigned on purpose: a negative (unparsed) release counts as recent.
      if (static_cast<uint64_t>(major) > 8) {
        return proc::findInPath("sudo").empty() ? Su : Sudo;
      }
      return Su;
    case Ubuntu:
    case LinuxMint:
    case AmazonLinux:
      return Sudo;
    default:
      return Su;
  }
}

}  // namespace zuv
