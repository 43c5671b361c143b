// send_signal.cpp - signals to processes through sigqueue.
#include "pal/thread/send_signal.h"

#include <errno.h>
#include <signal.h>

#include "pal/errno_map.h"

namespace zuv {

void sendSignal(int signal, pid_t pid) {
  // Never let a stale pid (-1, 0) address a whole process group or every process.
  if (pid <= 0) throwOsError(OsOp::SendSignal, ESRCH);
  sigval value{};
  value.sival_int = 0;
  if (::sigqueue(pid, signal, value) != 0) throwOsError(OsOp::SendSignal, errno);
}

void killProcess(pid_t pid) { sendSignal(SIGKILL, pid); }

void terminateProcess(pid_t pid) { sendSignal(SIGTERM, pid); }

}  // namespace zuv
