// thread.h - the platform layer's named thread with a small state machine.
//
// A Thread runs either its own run() override or a Runnable's run(). The body
// polls isRunning() or the result of sleep() to notice a stop request. Misuse
// (starting twice, joining or waking a thread that was never started, sleeping
// from another thread) throws UsageError; system failures throw OsError. An
// exception that leaves the body is reported on standard error and ends the
// thread; it never escapes it.
//
//   class Worker : public thread::Runnable { void run() override; };
//   Worker worker;
//   thread::Thread thread("worker", &worker);
//   thread.start();
//   ...
//   thread.terminate();
//   thread.join();   // always before the Thread is destroyed
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>

#include "pal/thread/condition.h"

namespace zuv::thread {

/// A thread body.
class Runnable {
 public:
  /// The body; it should return soon after its thread is asked to stop.
  virtual void run() = 0;
  virtual ~Runnable();
};

/// A named POSIX thread with the states not started, running, sleeping,
/// asked to stop and finished.
class Thread {
 public:
  enum class State : int {
    NotStarted = 0,
    Running = 1,
    Sleeping = 2,
    StopRequested = 3,
    Finished = 4,
  };

  /// A thread that will run `body->run()`, or the run() override when `body` is null.
  explicit Thread(std::string name, Runnable* body = nullptr);
  /// The body: the Runnable's run(), nothing without one.
  virtual void run();
  /// The owner must terminate() and join() first; a thread still running here
  /// is reported on standard error, asked to stop and joined.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  /// Starts the thread in state Running; UsageError when it was started and not joined.
  void start();
  /// Waits for the body to end; UsageError when there is nothing to join.
  void join();
  /// Asks the body to stop and wakes it when sleeping; UsageError when not started.
  void terminate();
  /// Ends a sleep() early; nothing happens unless sleeping. UsageError when not started.
  void wakeup();
  /// Sleeps until wakeup() (true) or terminate() (false); false at once when
  /// not Running. Only the thread itself may call it, else UsageError.
  bool sleep();
  /// Sleeps up to `timeoutMs` milliseconds: true after the timeout or a
  /// wakeup(), false when a stop was asked or the thread was not Running.
  /// Only the thread itself may call it, else UsageError.
  bool sleep(std::int64_t timeoutMs);
  /// True while the state is Running; bodies loop while it holds.
  bool isRunning();
  /// The current state.
  State state();
  /// The std::thread id; UsageError when not started.
  std::thread::id id() const;
  /// True when called on this object's own thread.
  bool isCurrentThread();
  /// The kernel thread id once the body began, else 0.
  pid_t kernelId();
  /// The name given at construction.
  const std::string& name() const { return name_; }
  /// The POSIX thread handle; UsageError when not started.
  std::thread::native_handle_type nativeHandle();

 private:
  void entry();
  void finish();

  std::string name_;
  Runnable* body_;
  std::thread handle_;   // used by the owner only
  Condition condition_;  // its mutex guards all members below
  bool started_ = false;
  State state_ = State::NotStarted;
  pid_t kernelId_ = 0;
  std::thread::id workerId_;
};

/// Sets the calling thread's OS name; empty names and names the kernel
/// refuses (more than 15 characters) leave the old one.
void setThreadName(const std::string& name);

/// Sends `signal` to `thread` (pthread_kill); OsError on failure, UsageError when not started.
void signalThread(int signal, Thread& thread);

/// Number of platform threads whose body is executing right now.
int activeThreadCount();

}  // namespace zuv::thread
