// signal_name.h - readable names of signal numbers. Never throws.
#pragma once

#include <string>

namespace zuv::signal {

/// "SIGHUP" ... "SIGSYS" for the classic x86-64 Linux numbers; the system's
/// description (strsignal) for others; empty when there is none.
std::string signalName(int signal);

}  // namespace zuv::signal
