// core_dump.cpp - no core file for a process that ends by its own quit signal.
#include "pal/signal/core_dump.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace zuv::signal {

void preventCoreDump() noexcept {
  // The limit covers core files that the kernel writes itself; a core
  // pattern that pipes to a helper ignores it, but not a non-dumpable process.
  struct rlimit none {};
  if (getrlimit(RLIMIT_CORE, &none) == 0) {
    none.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &none);
  }
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace zuv::signal
