// linux_info.cpp - the one-time detection of the Linux environment.
#include "linuxinfo/linux_info.h"


#include <iostream>

#include "linuxinfo/init_probes.h"
#include "linuxinfo/lsb_release.h"
#include "linuxinfo/os_release.h"
#include "linuxinfo/release_file.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {

// Each step reads fields set by earlier ones: the escalation choice needs distribution and major.
// An exception from any step leaves every later field at its default.
void detectSteps(LinuxInfo& info, const std::string& root) {
  // Both files are always read; os-release values replace lsb-release ones.
  const bool fromLsb = parseLsbRelease(info, root);
  const bool fromOs = parseOsRelease(info, root);
  if (!fromLsb && !fromOs) searchReleaseFiles(info, root);
  info.escalationTool = chooseEscalationTool(info.distribution, info.major);
  info.initSystem = detectInitSystem(root);
}

}  // namespace

// Only zuv::Exception is caught. info keeps whatever the steps filled before the failure, and
// other exceptions leave detect.
void detect(LinuxInfo& info, const std::string& root, std::ostream& errors) {
  try {
    detectSteps(info, root);
  } catch (const Exception& error) {
    errors << tuxinfoText("Failed to get distro information:\n") << error.report() << "\n";
    errors.flush();
  }
}

void detect(LinuxInfo& info, const std::string& root) { detect(info, root, std::cerr); }

const LinuxInfo& LinuxInfo::instance() {
  // A function-local static is set up once, even when threads race. A detection failure is only
  // reported on standard error, and the partial record is still returned.
  static const LinuxInfo info = [] {
    LinuxInfo detected;
    detect(detected, "/");
    return detected;
  }();
  return info;
}

}  // namespace zuv
