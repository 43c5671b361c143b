// thread.cpp - named thread, its state machine and its error reporting.
#include "pal/thread/thread.h"

#include <cxxabi.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/text_domains.h"
#include "pal/thread/deadline.h"

namespace zuv::thread {

namespace {

// Counts workers that have entered entry() and not yet passed finish(). It is atomic because each
// worker updates it on its own thread.
std::atomic<int> activeThreads{0};


}  // namespace

Runnable::~Runnable() = default;

// body may be null; run() then returns at once.
Thread::Thread(std::string name, Runnable* body) : name_(std::move(name)), body_(body) {}

// terminate() only changes the state and broadcasts, so join() below returns only once the body
// notices StopRequested and returns on its own.
Thread::~Thread() {
  if (!handle_.joinable()) return;
  // Destroying a joinable std::thread would abort the whole process.
  fprintf(stderr, "%s%s\n", palText("WARNING: Destroying a running thread: "), name_.c_str());
  try {
    terminate();
  } catch (const Exception& e) {
    fprintf(stderr, "%s\n", e.what());
  }
  handle_.join();
}

void Thread::run() {
  if (body_ != nullptr) body_->run();
}

// The state is set under the lock before the worker exists, so the worker starts out Running. The
// ids are cleared until entry() records the new ones, and a failed thread creation rolls the state
// back before rethrowing its error number as OsError.
void Thread::start() {
  {
    MutexLock lock(condition_.mutex());
    if (started_) throw UsageError(palText("The thread has already been started."));
    started_ = true;
    state_ = State::Running;
    kernelId_ = 0;
    workerId_ = std::thread::id();
  }
  try {
    handle_ = std::thread(&Thread::entry, this);
  } catch (const std::system_error& e) {
    MutexLock lock(condition_.mutex());
    started_ = false;
    state_ = State::NotStarted;
    throwOsError(OsOp::Generic, e.code().value());
  }
}

// Clearing started_ after the join allows start() to be called again; state_ keeps whatever
// finish() set.
void Thread::join() {
  if (!handle_.joinable()) throw UsageError(palText("Trying to join an inactive thread."));
  handle_.join();
  MutexLock lock(condition_.mutex());
  started_ = false;
}

// This depends on the declaration order of State in the header: states up to Sleeping become
// StopRequested, and any later state is left as it is.
void Thread::terminate() {
  MutexLock lock(condition_.mutex());
  if (!started_) throw UsageError(palText("Trying to terminate an inactive thread."));
  if (state_ <= State::Sleeping) {
    state_ = State::StopRequested;
    condition_.broadcast();
  }
}

// Only a sleeping worker is changed. A wakeup while the worker is Running leaves no trace, so its
// next sleep() still waits.
void Thread::wakeup() {
  MutexLock lock(condition_.mutex());
  if (!started_) throw UsageError(palText("Trying to wakeup an inactive thread."));
  if (state_ == State::Sleeping) {
    state_ = State::Running;
    condition_.broadcast();
  }
}

// The caller is compared with workerId_, which entry() records. A worker that is not Running
// returns false at once. The loop absorbs spurious wakeups and ends when wakeup() sets Running
// (true) or terminate() sets StopRequested (false).
bool Thread::sleep() {
  MutexLock lock(condition_.mutex());
  if (workerId_ != std::this_thread::get_id()) {
    throw UsageError(palText("Only the worker thread itself can wait"));
  }
  if (state_ != State::Running) return false;
  state_ = State::Sleeping;
  while (state_ == State::Sleeping) condition_.wait();
  return state_ == State::Running;
}

// A negative timeout gives a deadline of now. A timeout leaves the state Sleeping, so it is set
// back to Running and counted as true, just like a wakeup.
bool Thread::sleep(std::int64_t timeoutMs) {
  MutexLock lock(condition_.mutex());
  if (workerId_ != std::this_thread::get_id()) {
    throw UsageError(palText("Only the worker thread itself wait"));
  }
  const timespec deadline = monotonicDeadline(timeoutMs);
  if (state_ != State::Running) return false;
  state_ = State::Sleeping;
  while (state_ == State::Sleeping) {
    if (!condition_.timedWait(deadline)) break;
  }
  if (state_ == State::Sleeping) {
    state_ = State::Running;
    return true;
  }
  return state_ == State::Running;
}

bool Thread::isRunning() { return state() == State::Running; }

Thread::State Thread::state() {
  MutexLock lock(condition_.mutex());
  return state_;
}

// The handle is joinable only between start() and join(); outside that span a UsageError is
// thrown.
std::thread::id Thread::id() const {
  if (!handle_.joinable()) throw UsageError(palText("thread::id of a non-executing thread"));
  return handle_.get_id();
}

bool Thread::isCurrentThread() {
  MutexLock lock(condition_.mutex());
  return workerId_ == std::this_thread::get_id();
}

// Stays 0 from start() until entry() has recorded gettid().
pid_t Thread::kernelId() {
  MutexLock lock(condition_.mutex());
  return kernelId_;
}

std::thread::native_handle_type Thread::nativeHandle() {
  if (!handle_.joinable()) throw UsageError(palText("Trying to signal an inactive thread."));
  return handle_.native_handle();
}

// The counter is decremented outside the try, so it goes down even when taking the lock fails.
void Thread::finish() {
  try {
    MutexLock lock(condition_.mutex());
    state_ = State::Finished;
    condition_.broadcast();
  } catch (const Exception& e) {
    fprintf(stderr, "%s\n", e.what());
  }
  --activeThreads;
}

// The ids are recorded under the mutex before the body runs, so sleep() called from the body
// matches workerId_.
void Thread::entry() {
  ++activeThreads;
  pid_t tid = ::gettid();
  try {
    MutexLock lock(condition_.mutex());
    kernelId_ = tid;
    workerId_ = std::this_thread::get_id();
  } catch (const Exception& e) {
    fprintf(stderr, "%s\n", e.what());
  }
  setThreadName(name_);

  // Every exception from the body is reported and swallowed here, since one escaping the thread
  // function would end the whole process through std::terminate.
  try {
    run();
  } catch (abi::__forced_unwind&) {
    // Cancellation must unwind to the end; only record that the body is over.
    finish();
    throw;
  } catch (const Exception& e) {
    fprintf(stderr, "%s%s (%d)%s%s\n", palText("Thread "), name_.c_str(), static_cast<int>(tid),
            palText(" died with ZUV exception:\n"), e.what());
  } catch (const std::exception& e) {
    fprintf(stderr, "%s%s (%d)%s%s\n", palText("Thread "), name_.c_str(), static_cast<int>(tid),
            palText(" died with std::exception: "), e.what());
  } catch (...) {
    fprintf(stderr, "%s%s (%d)%s", palText("Thread "), name_.c_str(), static_cast<int>(tid),
            palText(" died with an unknown exception\n"));
  }
  finish();
}

// An empty name leaves the name the thread already has.
void setThreadName(const std::string& name) {
  if (name.empty()) return;
  // The kernel keeps 15 characters; ERANGE for longer names leaves the old one.
  (void)pthread_setname_np(pthread_self(), name.c_str());
}

// nativeHandle() throws UsageError for a thread that is not joinable. pthread_kill returns its
// error number instead of setting errno.
void signalThread(int signal, Thread& thread) {
  const int result = pthread_kill(thread.nativeHandle(), signal);
  if (result != 0) throwOsError(OsOp::Generic, result);
}

int activeThreadCount() { return activeThreads.load(); }

}  // namespace zuv::thread
