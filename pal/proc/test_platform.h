// test_platform.h - what the platform start-up does for child processes, for the tests here.
//
// Tests only. Before any test (and before any thread exists) it saves the
// start-up signal mask, blocks the platform's signals in the same way as the
// application frame and opens the /dev/null handles; afterwards it shuts the
// reaper down and closes the handles.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include "pal/fs/dev_null.h"
#include "pal/proc/shepherd.h"
#include "pal/signal/startup_mask.h"

namespace zuv::proc::testing {

class PlatformEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    sigset_t mask;
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &mask), 0);
    signal::saveStartupMask(mask);
    for (int signal : {SIGPIPE, SIGUSR1, SIGUSR2, SIGINT, SIGTERM}) sigaddset(&mask, signal);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &mask, nullptr), 0);
    fs::openDevNull();
  }
  void TearDown() override {
    Shepherd::destroy();
    fs::closeDevNull();
  }
};

inline ::testing::Environment* const platformEnvironment =
    ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);

}  // namespace zuv::proc::testing
