// platform_services.cpp - the start-up share of clocks and kernel-module tools.
#include "app/platform_services.h"

#include <time.h>

#include <fstream>

#include "pal/errno_map.h"
#include "pal/proc/path_lookup.h"

namespace zuv {

namespace {
std::string insmod;
std::string modprobe;
}  // namespace

void initClocks() {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) throwErrno();
  tzset();
}

void detectModuleTools() {
  try {
    insmod = proc::findInPath("insmod");
    std::ifstream file("/proc/sys/kernel/modprobe");
    std::string path;
    if (std::getline(file, path) && !path.empty()) modprobe = path;
  } catch (...) {
    // Module tools are optional; nothing at start-up may fail for them.
  }
}

const std::string& insmodPath() { return insmod; }
const std::string& modprobePath() { return modprobe; }

}  // namespace zuv
