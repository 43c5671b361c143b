// init_probes.h - recognising the init system (or a Docker container).
//
// The probes only test paths below a root directory ("/" for the running
// system) and look programs up on PATH; they run nothing. isSystemd() and
// isDocker() never throw; the others throw FsError when an existence test
// fails for a reason other than a missing file.
#pragma once

#include <string>

#include "linuxinfo/init_system.h"

namespace zuv {

/// True when /sbin/init is a symbolic link whose target contains "systemd".
bool isSystemd(const std::string& root);

/// True when a line of /proc/1/cgroup contains ":/docker/".
bool isDocker(const std::string& root);

/// True when /etc/init exists and initctl is on PATH.
bool isUpstart(const std::string& root);

/// True when rc-status is on PATH and either /sbin/rc-update exists or
/// rc-update is on PATH too.
bool isOpenRC(const std::string& root);

/// True when /etc/default and one of /etc/rc0.d and /etc/rc.d/rc0.d exist.
bool isSysV(const std::string& root);

/// The first of Systemd, Docker, Upstart, OpenRC and SysV whose probe holds;
/// UnknownInit when none does.
InitSystem detectInitSystem(const std::string& root);

}  // namespace zuv
