// send_signal_test.cpp - queued signals and the missing-process error.
#include "pal/thread/send_signal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "pal/error.h"

namespace zuv {
namespace {

// SIGUSR2 is blocked first so the queued signal stays pending instead of running its default
// action; sigtimedwait then collects it within 60 s.
TEST(SendSignalTest, QueuesTheSignalWithValueZero) {
  sigset_t usr2;
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR2);
  sigset_t previous;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr2, &previous), 0);

  sendSignal(SIGUSR2, ::getpid());
  siginfo_t info{};
  const timespec timeout{60, 0};
  ASSERT_EQ(sigtimedwait(&usr2, &info, &timeout), SIGUSR2);
  // SI_QUEUE together with a value of 0 shows that the signal came through sigqueue.
  EXPECT_EQ(info.si_code, SI_QUEUE);
  EXPECT_EQ(info.si_value.sival_int, 0);
  EXPECT_EQ(info.si_pid, ::getpid());
  // The previous mask is restored so later tests see the signal unblocked again.
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &previous, nullptr), 0);
}

// pid_max + 1 lies above every pid the kernel hands out, so no process can have it; 0 and -1 are
// refused by sendSignal before sigqueue is called.
TEST(SendSignalTest, MissingProcessesGiveNoSuchProcessError) {
  long pidMax = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
  ASSERT_GT(pidMax, 0);
  // -1 and 0 would address many processes with kill(); here they name none.
  for (pid_t pid : {static_cast<pid_t>(pidMax + 1), pid_t{0}, pid_t{-1}}) {
    try {
      terminateProcess(pid);
      ADD_FAILURE() << "no error for pid " << pid;
    } catch (const NoSuchProcessError& e) {
      EXPECT_EQ(e.errorNumber(), ESRCH) << pid;
    }
    EXPECT_THROW(killProcess(pid), NoSuchProcessError) << pid;
  }
}

// 12345 is not a signal number, so sigqueue fails with EINVAL. The NoSuchProcessError handler
// comes first so that this error being of that kind fails the test before the general OsError
// handler can accept it.
TEST(SendSignalTest, OtherFailuresAreOsErrors) {
  try {
    sendSignal(12345, ::getpid());
    FAIL() << "an invalid signal number must fail";
  } catch (const NoSuchProcessError&) {
    FAIL() << "wrong class";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), EINVAL);
  }
}

}  // namespace
}  // namespace zuv
