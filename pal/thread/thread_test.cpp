// thread_test.cpp - the thread state machine, misuse, body errors and signals.
#include "pal/thread/thread.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "pal/error.h"
#include "pal/thread/deadline.h"

namespace zuv::thread {
namespace {

// A body given as a lambda that receives its own Thread.
class LambdaThread : public Thread {
 public:
  // The base Thread gets no Runnable, so the thread executes the run() override below. That
  // override hands the stored callable this object, so the body can call sleep() and isRunning()
  // on its own Thread.
  LambdaThread(std::string name, std::function<void(Thread&)> body)
      : Thread(std::move(name)), body_(std::move(body)) {}
  void run() override { body_(*this); }

 private:
  std::function<void(Thread&)> body_;
};

// Polls until `thread` is in `state`; the generous bound only avoids a hang.
bool reachesState(Thread& thread, Thread::State state) {
  const timespec deadline = monotonicDeadline(60'000);
  while (thread.state() != state) {
    const timespec now = monotonicNow();
    // Only whole seconds are compared, so the 60 s bound can stretch by up to a second. Returning
    // false lets the caller's ASSERT_TRUE fail instead of the test hanging.
    if (now.tv_sec > deadline.tv_sec) return false;
    // Yielding instead of sleeping keeps the poll responsive while the worker needs the CPU to
    // change state.
    std::this_thread::yield();
  }
  return true;
}

// The body reads the kernel's comm entry for its own tid. This shows that the name reached the OS
// thread before run() and that kernelId() reports the same tid afterwards.
TEST(ThreadTest, RunsARunnableUnderItsName) {
  struct Body : Runnable {
    std::string comm;
    pid_t tid = 0;
    void run() override {
      tid = ::gettid();
      std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
      std::getline(in, comm);
    }
  } body;
  Thread thread("zuvworker", &body);
  EXPECT_EQ(thread.state(), Thread::State::NotStarted);
  thread.start();
  // join() orders the worker's writes to comm and tid before the reads below, so no lock is
  // needed.
  thread.join();
  EXPECT_EQ(body.comm, "zuvworker");
  EXPECT_EQ(thread.kernelId(), body.tid);
  // A joined thread stays Finished; it does not fall back to NotStarted.
  EXPECT_EQ(thread.state(), Thread::State::Finished);
  EXPECT_FALSE(thread.isRunning());
}

// The name has 26 characters, above the kernel's limit of 15, so the inherited comm remains. Only
// "changed nothing, not empty" is checked, because the inherited name depends on the runner.
TEST(ThreadTest, TooLongNameKeepsTheOldOne) {
  std::string comm;
  LambdaThread thread("a-name-longer-than-fifteen", [&](Thread&) {
    std::ifstream in("/proc/self/task/" + std::to_string(::gettid()) + "/comm");
    std::getline(in, comm);
  });
  thread.start();
  thread.join();
  EXPECT_NE(comm, "a-name-longer-than-fifteen");
  EXPECT_FALSE(comm.empty());
}

TEST(ThreadTest, MisuseOfAnInactiveThreadThrows) {
  Thread thread("idle");
  // Each call must throw UsageError whose text is exactly "Usage error: " followed by the given
  // message.
  const auto expectUsage = [](const std::function<void()>& call, const char* text) {
    try {
      call();
      ADD_FAILURE() << "no exception for " << text;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Usage error: ") + text);
    }
  };
  expectUsage([&] { thread.join(); }, "Trying to join an inactive thread.");
  expectUsage([&] { thread.terminate(); }, "Trying to terminate an inactive thread.");
  expectUsage([&] { thread.wakeup(); }, "Trying to wakeup an inactive thread.");
  expectUsage([&] { (void)thread.id(); }, "thread::id of a non-executing thread");
  // Even on a never-started thread, the own-thread check throws before the "false at once when not
  // Running" rule can apply.
  expectUsage([&] { thread.sleep(); }, "Only the worker thread itself can wait");
  expectUsage([&] { thread.sleep(10); }, "Only the worker thread itself wait");
}

TEST(ThreadTest, StartTwiceThrowsBeforeASecondThreadExists) {
  // Counts are compared relative to this baseline, so threads that are already active elsewhere do
  // not matter.
  const int before = activeThreadCount();
  std::atomic<int> runs{0};
  LambdaThread thread("twice", [&](Thread& self) {
    ++runs;
    while (self.sleep()) {
    }
  });
  thread.start();
  // Waiting for Sleeping proves the worker is executing when the second start() is tried.
  ASSERT_TRUE(reachesState(thread, Thread::State::Sleeping));
  EXPECT_EQ(activeThreadCount(), before + 1);
  EXPECT_THROW(thread.start(), UsageError);
  // The count is unchanged after the throw, so no second OS thread was created.
  EXPECT_EQ(activeThreadCount(), before + 1);
  thread.terminate();
  thread.join();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(activeThreadCount(), before);

  // After join it may run again.
  thread.start();
  // Whether the body reaches sleep() before or after this stop request, sleep() returns false and
  // the loop ends. runs becoming 2 shows that a joined Thread can be started again.
  thread.terminate();
  thread.join();
  EXPECT_EQ(runs.load(), 2);
}

TEST(ThreadTest, SleepFromAnotherThreadIsRefused) {
  LambdaThread thread("sleeper", [](Thread& self) {
    while (self.sleep()) {
    }
  });
  thread.start();
  // Both overloads refuse the main thread even though the worker is running and sleeping.
  EXPECT_THROW(thread.sleep(), UsageError);
  EXPECT_THROW(thread.sleep(1), UsageError);
  thread.terminate();
  thread.join();
}

TEST(ThreadTest, WakeupAndTerminateEndASleep) {
  std::vector<bool> results;  // read after join only
  LambdaThread thread("wakeable", [&](Thread& self) {
    results.push_back(self.sleep());        // woken: true
    results.push_back(self.sleep());        // terminated: false
    results.push_back(self.sleep());        // not running any more: false at once
    results.push_back(self.sleep(60'000));  // likewise
  });
  thread.start();
  // wakeup() does nothing unless the thread is Sleeping. Calling it earlier would be lost, and the
  // first sleep would then end only at terminate() with false.
  ASSERT_TRUE(reachesState(thread, Thread::State::Sleeping));
  thread.wakeup();
  // The first sleep has returned once the state left Sleeping; wait for the second.
  ASSERT_TRUE(reachesState(thread, Thread::State::Sleeping));
  // The stop arrives during the second sleep. From then on the state is StopRequested, so the last
  // two sleeps return false without waiting, even the 60 s one.
  thread.terminate();
  thread.join();
  EXPECT_EQ(results, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(thread.state(), Thread::State::Finished);
}

TEST(ThreadTest, TimedSleep) {
  std::vector<bool> results;
  // The main thread waits for this flag so it does not terminate during the 15 ms sleep instead of
  // the long one.
  std::atomic<bool> longSleepNext{false};
  LambdaThread thread("timed", [&](Thread& self) {
    results.push_back(self.sleep(0));   // runs out at once: true
    results.push_back(self.sleep(15));  // runs out: true
    // Timeouts leave the state Running, so this is true.
    results.push_back(self.isRunning());
    longSleepNext = true;
    results.push_back(self.sleep(60'000));  // terminated: false
  });
  thread.start();
  while (!longSleepNext) std::this_thread::yield();
  // Even after the flag, waiting for Sleeping makes terminate() wake a sleeping thread rather than
  // one that merely stopped early.
  ASSERT_TRUE(reachesState(thread, Thread::State::Sleeping));
  thread.terminate();
  thread.join();
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, false}));
}

// Three kinds of escaping exception are tested. Each is reported on stderr after "Thread <name>
// (<kernel tid>)", and the thread still ends Finished without join() throwing.
TEST(ThreadTest, BodyErrorsAreReportedAndEndTheThread) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::string expectedTail;
  };
  const Case cases[] = {
      {"zuvthrower", [] { throw RuntimeError("broken body"); }, " died with ZUV exception:\nbroken body\n"},
      {"stdthrower", [] { throw std::runtime_error("std broken"); }, " died with std::exception: std broken\n"},
      {"intthrower", [] { throw 42; }, " died with an unknown exception\n"},
  };
  for (const auto& c : cases) {
    LambdaThread thread(c.name, [&](Thread&) { c.fault(); });
    ::testing::internal::CaptureStderr();
    // Capture starts before start(), and the output is read only after join(), once the worker's
    // report is complete.
    thread.start();
    thread.join();
    const std::string output = ::testing::internal::GetCapturedStderr();
    const std::string expected =
        "Thread " + std::string(c.name) + " (" + std::to_string(thread.kernelId()) + ")" + c.expectedTail;
    EXPECT_EQ(output, expected);
    EXPECT_EQ(thread.state(), Thread::State::Finished);
  }
}

TEST(ThreadTest, SignalThreadReachesThatThread) {
  sigset_t usr2;
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR2);
  sigset_t previous;
  // The worker inherits the blocked SIGUSR2. A signal sent before it reaches sigwait() therefore
  // stays pending instead of taking its default action of ending the process.
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr2, &previous), 0);  // inherited by the new thread

  int received = 0;
  LambdaThread thread("sigwaiter", [&](Thread&) {
    int signal = 0;
    if (sigwait(&usr2, &signal) == 0) received = signal;
  });
  thread.start();
  signalThread(SIGUSR2, thread);
  thread.join();
  EXPECT_EQ(received, SIGUSR2);
  // After join() the thread no longer counts as started, so signalling it is misuse.
  EXPECT_THROW(signalThread(SIGUSR2, thread), UsageError);
  // The mask is restored so later tests run with SIGUSR2 unblocked on this thread.
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &previous, nullptr), 0);
}

}  // namespace
}  // namespace zuv::thread
