// pending.cpp - takes pending blocked signals with a zero-timeout sigtimedwait.
#include "pal/signal/pending.h"

#include <errno.h>
#include <time.h>

namespace zuv::signal {

int discardPending(const sigset_t& set) noexcept {
  const timespec immediately{0, 0};
  int taken = 0;
  for (;;) {
    const int signal = ::sigtimedwait(&set, nullptr, &immediately);
    if (signal > 0) {
      ++taken;
    } else if (errno != EINTR) {
      return taken;  // EAGAIN: nothing of the set is pending any more
    }
  }
}

}  // namespace zuv::signal
