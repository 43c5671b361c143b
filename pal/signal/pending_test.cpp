// pending_test.cpp - pending blocked signals are taken without being delivered.
#include "pal/signal/pending.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace zuv::signal {
namespace {

TEST(DiscardPending, TakesThePendingSignalsOfTheSetOnly) {
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGPIPE);
  sigaddset(&blocked, SIGUSR2);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);

  // A write into a pipe nobody reads leaves SIGPIPE pending for this thread.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(ends[1]);
  ASSERT_EQ(pthread_kill(pthread_self(), SIGUSR2), 0);

  sigset_t onlyPipe;
  sigemptyset(&onlyPipe);
  sigaddset(&onlyPipe, SIGPIPE);
  EXPECT_EQ(discardPending(onlyPipe), 1);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  EXPECT_TRUE(sigismember(&pending, SIGUSR2));

  EXPECT_EQ(discardPending(blocked), 1);
  EXPECT_EQ(discardPending(blocked), 0);
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGUSR2));
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace
}  // namespace zuv::signal
