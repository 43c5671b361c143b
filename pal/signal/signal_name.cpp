// signal_name.cpp - classic signal names.
#include "pal/signal/signal_name.h"

#include <string.h>

namespace zuv::signal {

std::string signalName(int signal) {
  // Index = signal number; null where Linux on x86-64 has no classic name
  // (16 SIGSTKFLT, 28 SIGWINCH, 30 SIGPWR are left to strsignal).
  static const char* const kNames[] = {
      nullptr,   "SIGHUP",    "SIGINT",  "SIGQUIT", "SIGILL",  "SIGTRAP", "SIGABRT", "SIGBUS",
      "SIGFPE",  "SIGKILL",   "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM",
      nullptr,   "SIGCHLD",   "SIGCONT", "SIGSTOP", "SIGTSTP", "SIGTTIN", "SIGTTOU", "SIGURG",
      "SIGXCPU", "SIGXFSZ",   "SIGVTALRM", "SIGPROF", nullptr, "SIGIO",   nullptr,   "SIGSYS",
  };
  constexpr int kCount = sizeof kNames / sizeof kNames[0];
  if (signal > 0 && signal < kCount && kNames[signal] != nullptr) return kNames[signal];
  const char* description = ::strsignal(signal);
  return description != nullptr ? description : "";
}

}  // namespace zuv::signal
