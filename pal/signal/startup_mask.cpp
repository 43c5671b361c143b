// startup_mask.cpp - storage of the start-up signal mask.
#include "pal/signal/startup_mask.h"

namespace zuv::signal {

namespace {
// Zero-initialised storage is the empty set on Linux and needs no constructor,
// so it is valid before any static constructor runs and reading it takes no
// lock (a function-local static would guard its first use with one).
sigset_t stored{};
}  // namespace

void saveStartupMask(const sigset_t& mask) { stored = mask; }

const sigset_t& startupMask() { return stored; }

}  // namespace zuv::signal
