// startup_mask_test.cpp - the saved start-up mask.
#include "pal/signal/startup_mask.h"

#include <gtest/gtest.h>

namespace zuv::signal {
namespace {

TEST(StartupMaskTest, EmptyUntilSavedThenTheSavedMask) {
  for (int signal = 1; signal < NSIG; ++signal) {
    EXPECT_EQ(sigismember(&startupMask(), signal), 0) << signal;
  }
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGHUP);
  sigaddset(&mask, SIGRTMIN);
  saveStartupMask(mask);
  sigaddset(&mask, SIGINT);  // the saved copy is independent of the caller's set
  EXPECT_EQ(sigismember(&startupMask(), SIGHUP), 1);
  EXPECT_EQ(sigismember(&startupMask(), SIGRTMIN), 1);
  EXPECT_EQ(sigismember(&startupMask(), SIGINT), 0);
  sigset_t empty;
  sigemptyset(&empty);
  saveStartupMask(empty);
}

}  // namespace
}  // namespace zuv::signal
