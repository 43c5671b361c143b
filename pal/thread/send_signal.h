// send_signal.h - sending signals to processes.
//
// A process that does not exist (or a pid that cannot name one, <= 0) gives
// NoSuchProcessError; other failures give OsError.
#pragma once

#include <sys/types.h>

namespace zuv {

/// Queues `signal` with the value 0 for process `pid` (sigqueue).
void sendSignal(int signal, pid_t pid);

/// Sends SIGKILL to `pid`.
void killProcess(pid_t pid);

/// Sends SIGTERM to `pid`.
void terminateProcess(pid_t pid);

}  // namespace zuv
