// handler_test.cpp - the signal thread with real signals sent to this process.
#include "pal/signal/handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "pal/error.h"

namespace zuv::signal {
namespace {

// As the platform start-up does: block the handled signals before any thread exists.
sigset_t handledSignals() {
  // The same six signals are blocked at start-up and drained in TearDown, so no signal a test
  // sends can reach a thread that has it unblocked or outlive the test.
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2}) sigaddset(&set, signal);
  return set;
}
bool blockHandledSignals() {
  const sigset_t set = handledSignals();
  return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}
// A namespace-scope initializer runs before main, so the mask is set before gtest or any Handler
// creates a thread, and every later thread inherits it.
const bool blockedAtStart = blockHandledSignals();

void queueSignal(int signal, int value = 0) {
  sigval data{};
  data.sival_int = value;
  // sigqueue targets the whole process; since every thread blocks these signals, only the
  // handler's wait can take it, and `value` arrives as si_value for listeners to record.
  ASSERT_EQ(sigqueue(::getpid(), signal, data), 0);
}

bool isPending(int signal) {
  sigset_t pending;
  sigpending(&pending);
  // sigpending covers signals pending for the calling thread or the process, which includes what
  // queueSignal sent.
  return sigismember(&pending, signal) == 1;
}

// Records every notification; tests wait for a count with a generous bound.
class Recorder : public Handler::INotify {
 public:
  void notify(int signal, const siginfo_t* info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    signals_.push_back(signal);
    values_.push_back(info->si_value.sival_int);
    changed_.notify_all();
  }
  bool waitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // With the predicate form, wait_for returns false after 60 seconds without the count being
    // reached, so a lost signal fails the ASSERT instead of hanging.
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return signals_.size() >= count; });
  }
  std::vector<int> signals() {
    std::lock_guard<std::mutex> lock(mutex_);
    return signals_;
  }
  std::vector<int> values() {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> signals_;
  std::vector<int> values_;
};

class HandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(blockedAtStart);
    // SIGUSR1 is the wake signal for every fixture test, so tests use SIGUSR2, SIGTERM and SIGINT
    // for their own listeners.
    handler_.start(SIGUSR1);
    // SIGHUP is reserved for barrier_ and sync(); no test registers anything else on it.
    handler_.addListener(SIGHUP, &barrier_);
  }
  void TearDown() override {
    handler_.stop();
    handler_.join();
    // Leave no test's signal pending for the next one.
    const sigset_t set = handledSignals();
    const timespec none{0, 0};
    // With a zero timeout, sigtimedwait returns the signal number while one of the set is pending
    // and -1 once none is left.
    while (sigtimedwait(&set, nullptr, &none) > 0) {
    }
  }
  // Returns once the handler thread has made a pass after the last change.
  void sync() {
    // Counting before sending means waitFor(seen + 1) needs a SIGHUP answered after this call, not
    // an earlier one.
    const size_t seen = barrier_.signals().size();
    queueSignal(SIGHUP);
    ASSERT_TRUE(barrier_.waitFor(seen + 1));
  }

  Handler handler_;
  Recorder barrier_;
};

TEST_F(HandlerTest, EachListenerOfASignalIsCalledOnce) {
  Recorder a, b, other;
  handler_.addListener(SIGUSR2, &a);
  // listeners_ holds a std::set per signal, so the same pointer is stored once and `a` gets a
  // single call.
  handler_.addListener(SIGUSR2, &a);  // no second registration
  handler_.addListener(SIGUSR2, &b);
  handler_.addListener(SIGTERM, &other);

  queueSignal(SIGUSR2, 7);
  ASSERT_TRUE(a.waitFor(1));
  ASSERT_TRUE(b.waitFor(1));
  // Waiting for a later SIGHUP lets any extra call for the SIGUSR2 land before the counts are
  // checked.
  sync();
  EXPECT_EQ(a.signals(), std::vector<int>{SIGUSR2});
  EXPECT_EQ(a.values(), std::vector<int>{7});
  EXPECT_EQ(b.values(), std::vector<int>{7});
  // `other` listens only to SIGTERM, so SIGUSR2 must not reach it.
  EXPECT_TRUE(other.signals().empty());

  queueSignal(SIGTERM);
  ASSERT_TRUE(other.waitFor(1));
  EXPECT_EQ(other.signals(), std::vector<int>{SIGTERM});
}

TEST_F(HandlerTest, SignalArrivingBetweenListenersWaitsForTheNewOne) {
  Recorder old, fresh;
  handler_.addListener(SIGUSR2, &old);
  handler_.removeListener(SIGUSR2, &old);
  // The sync gives the thread a pass after the removal, so SIGUSR2 has left its wait set before it
  // is sent.
  sync();

  // Nobody listens: the signal stays blocked and pending.
  queueSignal(SIGUSR2, 1);
  sync();
  EXPECT_TRUE(isPending(SIGUSR2));

  handler_.addListener(SIGUSR2, &fresh);
  // addListener wakes the thread; its new pass waits for SIGUSR2 again and takes the pending one,
  // value 1 included.
  ASSERT_TRUE(fresh.waitFor(1));
  EXPECT_EQ(fresh.values(), std::vector<int>{1});
  EXPECT_TRUE(old.signals().empty());
  EXPECT_FALSE(isPending(SIGUSR2));
}

TEST_F(HandlerTest, SignalsWhileListenersChangeConcurrently) {
  Recorder steady, coming, going;
  handler_.addListener(SIGUSR2, &steady);
  handler_.addListener(SIGUSR2, &going);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    // One of the two changing listeners is registered at every moment.
    while (!done) {
      handler_.addListener(SIGUSR2, &coming);
      handler_.removeListener(SIGUSR2, &going);
      handler_.addListener(SIGUSR2, &going);
      handler_.removeListener(SIGUSR2, &coming);
    }
  });
  constexpr int kSignals = 200;
  for (int i = 1; i <= kSignals; ++i) {
    queueSignal(SIGUSR2, i);
    // Sending i + 1 only after i was seen also keeps the recorded values in order, compared with
    // 1..200 below.
    ASSERT_TRUE(steady.waitFor(i));  // one at a time: standard signals do not queue
  }
  done = true;
  changer.join();

  std::vector<int> expected;
  for (int i = 1; i <= kSignals; ++i) expected.push_back(i);
  EXPECT_EQ(steady.values(), expected);
  // At least rather than equal: during a dispatch both changing listeners can be registered, so
  // one signal may reach both.
  EXPECT_GE(coming.signals().size() + going.signals().size(), static_cast<size_t>(kSignals));
}

TEST_F(HandlerTest, ThrowingListenersDoNotStopOthers) {
  struct Thrower : Handler::INotify {
    void notify(int, const siginfo_t*) override { throw RuntimeError("listener broke"); }
  } thrower;
  struct OddThrower : Handler::INotify {
    // An int is not a std::exception, which gives the unknown-exception message.
    void notify(int, const siginfo_t*) override { throw 42; }
  } oddThrower;
  Recorder survivor;
  handler_.addListener(SIGUSR2, &thrower);
  handler_.addListener(SIGUSR2, &oddThrower);
  handler_.addListener(SIGUSR2, &survivor);

  ::testing::internal::CaptureStderr();
  queueSignal(SIGUSR2);
  ASSERT_TRUE(survivor.waitFor(1));
  queueSignal(SIGUSR2);
  ASSERT_TRUE(survivor.waitFor(2));
  sync();  // the last dispatch, with its messages, is over
  const std::string output = ::testing::internal::GetCapturedStderr();

  const std::string broke = "handle: Got an exception:\nlistener broke\n";
  const std::string odd = "handle: Got an unknown exception\n";
  // Two signals each reach both throwers, so the output is exactly two copies of each message.
  EXPECT_EQ(output.size(), 2 * (broke.size() + odd.size())) << output;
  EXPECT_NE(output.find(broke), std::string::npos) << output;
  // Different first and last positions show the RuntimeError message was written twice.
  EXPECT_NE(output.rfind(broke), output.find(broke)) << output;
  EXPECT_NE(output.find(odd), std::string::npos) << output;
}

TEST_F(HandlerTest, WakeSignalIsNeverDispatched) {
  Recorder wakeListener, usr2;
  handler_.addListener(SIGUSR1, &wakeListener);
  handler_.addListener(SIGUSR2, &usr2);
  // wake() itself sends the wake signal; it must not reach wakeListener either.
  handler_.wake();
  queueSignal(SIGUSR1);  // from outside the handler
  sync();
  queueSignal(SIGUSR2);
  ASSERT_TRUE(usr2.waitFor(1));
  sync();
  EXPECT_TRUE(wakeListener.signals().empty());
  EXPECT_EQ(usr2.signals(), std::vector<int>{SIGUSR2});
  // The handler took the outside SIGUSR1 although no listener was called for it.
  EXPECT_FALSE(isPending(SIGUSR1));
}

TEST_F(HandlerTest, IgnoredSignalIsMadeDeliverable) {
  // An ignored signal is discarded when generated, even while blocked, so without the change made
  // by addListener it could never be waited for.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGINT, &ignore, nullptr), 0);
  Recorder listener;
  handler_.addListener(SIGINT, &listener);

  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  queueSignal(SIGINT);
  ASSERT_TRUE(listener.waitFor(1));
}

TEST_F(HandlerTest, RemovingWhatIsNotRegisteredThrows) {
  Recorder registered, stranger;
  handler_.addListener(SIGUSR2, &registered);
  const std::string expected = "Usage error: tried to remove non-registered signal";
  // SIGUSR2 has listeners but not `stranger`; SIGTERM has none in this test; both cases must throw
  // the same UsageError.
  for (int signal : {SIGUSR2, SIGTERM}) {
    try {
      handler_.removeListener(signal, &stranger);
      ADD_FAILURE() << signal;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  EXPECT_THROW(handler_.addListener(SIGKILL, &stranger), OsError);
  // After both failures the handler still dispatches to the listener registered before them.
  queueSignal(SIGUSR2);
  ASSERT_TRUE(registered.waitFor(1));
}

TEST(HandlerLifecycleTest, StartTwiceAndDestroyWhileRunning) {
  // This test has no fixture, so it checks the start-up blocking itself.
  ASSERT_TRUE(blockedAtStart);
  {
    Handler handler;
    // Before start both wake and join are misuse.
    EXPECT_THROW(handler.wake(), UsageError);
    EXPECT_THROW(handler.join(), UsageError);
    handler.start(SIGUSR1);
    EXPECT_THROW(handler.start(SIGUSR1), UsageError);
    ::testing::internal::CaptureStderr();
  }  // not stopped: the destructor stops and joins it instead of aborting
  // The destructor reports a running handler on standard error before stopping and joining it.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("destroyed while running"), std::string::npos);
}

}  // namespace
}  // namespace zuv::signal
