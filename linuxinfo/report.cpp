// report.cpp - the version text and the five-line environment report.
#include "linuxinfo/report.h"


#include <ostream>

#include "app/console/text_format.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {

// `label` is a translated format with one "%s".
void writeLine(std::ostream& out, const char* label, const std::string& value) {
  // The value is passed as an argument, never as the format, so a code name such as "%s%n" is
  // printed as it stands.
  out << format(label, value.c_str()) << "\n";
}

}  // namespace

std::string versionText(const LinuxInfo& info) {
  std::string text;
  // Each part is dropped on its own when zero, so 0, 4, 0 gives ".4"; negative parts stay, so 6,
  // -1, 0 gives "6.-1".
  if (info.major != 0) text += std::to_string(info.major);
  if (info.minor != 0) text += "." + std::to_string(info.minor);
  if (info.patch != 0) text += "." + std::to_string(info.patch);
  return text;
}

std::ostream& writeReport(std::ostream& out, const LinuxInfo& info) {
  // The description field is never written; only these five values appear.
  writeLine(out, tuxinfoText("Distribution name: %s"), distributionName(info.distribution));
  const std::string version = versionText(info);
  if (!version.empty()) writeLine(out, tuxinfoText("Version: %s"), version);
  if (!info.codename.empty()) writeLine(out, tuxinfoText("Codename: %s"), info.codename);
  writeLine(out, tuxinfoText("Init system: %s"), initSystemName(info.initSystem));
  writeLine(out, tuxinfoText("Escalation tool: %s"), escalationToolName(info.escalationTool));
  return out;
}

}  // namespace zuv
