// platform_services.h - clocks and kernel-module tools, as far as start-up needs them.
#pragma once

#include <string>

namespace zuv {

/// Checks that the monotonic clock is readable and loads the time zone (tzset).
/// Throws OsError when the monotonic clock is unavailable.
void initClocks();

/// Looks up insmod in PATH and modprobe through /proc/sys/kernel/modprobe;
/// silent, never throws. The installer never loads a module.
void detectModuleTools();

/// The module tools found by detectModuleTools(); empty when not found.
const std::string& insmodPath();
const std::string& modprobePath();

}  // namespace zuv
