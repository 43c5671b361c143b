// handler.cpp - the signal thread's loop, listener registry and dispatch.
#include "pal/signal/handler.h"

#include <errno.h>
#include <stdio.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv::signal {

Handler::INotify::~INotify() = default;

Handler::Handler() : thread_("signals", this) { sigemptyset(&waitSet_); }

Handler::~Handler() {
  if (!joinable_) return;
  fprintf(stderr, "%s\n", palText("WARNING: signal handler destroyed while running"));
  try {
    stop();
  } catch (const Exception& e) {
    fprintf(stderr, "%s\n", e.what());
  }
  try {
    join();
  } catch (const Exception& e) {
    fprintf(stderr, "%s\n", e.what());
  }
}

void Handler::start(int wakeSignal) {
  MutexLock lock(mutex_);
  // A wake signal that is ignored (dispositions survive exec) would be
  // discarded, and stop() would never reach the thread.
  makeDeliverable(wakeSignal);
  // The body's first step waits for this mutex, so it sees the complete set.
  thread_.start();
  joinable_ = true;
  wakeSignal_ = wakeSignal;
  sigaddset(&waitSet_, wakeSignal);
  running_ = true;
}

void Handler::makeDeliverable(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (::sigaction(signal, &action, nullptr) != 0) throwErrno();
}

void Handler::addListener(int signal, INotify* listener) {
  MutexLock lock(mutex_);
  const int member = sigismember(&waitSet_, signal);
  if (member < 0) throwErrno();
  if (member == 0) {
    // The signal stays blocked, so the default action never runs; an ignored
    // signal, however, would be discarded before sigwaitinfo could take it.
    makeDeliverable(signal);
    sigaddset(&waitSet_, signal);
  }
  listeners_[signal].insert(listener);
  if (running_) wakeLocked();
}

void Handler::removeListener(int signal, INotify* listener) {
  MutexLock lock(mutex_);
  auto found = listeners_.find(signal);
  if (found == listeners_.end() || found->second.erase(listener) == 0) {
    throw UsageError("tried to remove non-registered signal");
  }
  if (found->second.empty()) {
    listeners_.erase(found);
    if (signal != wakeSignal_) sigdelset(&waitSet_, signal);
  }
  if (running_) wakeLocked();
}

void Handler::wake() {
  MutexLock lock(mutex_);
  wakeLocked();
}

void Handler::wakeLocked() { thread::signalThread(wakeSignal_, thread_); }

void Handler::stop() {
  MutexLock lock(mutex_);
  if (!running_) return;
  running_ = false;
  wakeLocked();
}

void Handler::join() {
  thread_.join();
  joinable_ = false;
}

void Handler::run() {
  MutexLock lock(mutex_);
  while (running_) {
    const sigset_t waitSet = waitSet_;
    lock.unlock();
    // sigwaitinfo needs the signals blocked in this thread; the platform has
    // blocked them everywhere, this only guards against a forgotten one here.
    pthread_sigmask(SIG_BLOCK, &waitSet, nullptr);
    siginfo_t info;
    const int signal = sigwaitinfo(&waitSet, &info);
    const int error = errno;
    lock.lock();
    if (signal < 0) {
      if (error == EINTR) continue;
      throwOsError(OsOp::Generic, error);
    }
    dispatch(signal, info);
  }
}

void Handler::dispatch(int signal, const siginfo_t& info) {
  if (signal == wakeSignal_) return;
  auto found = listeners_.find(signal);
  if (found == listeners_.end()) return;
  for (INotify* listener : found->second) {
    try {
      listener->notify(signal, &info);
    } catch (const Exception& e) {
      fprintf(stderr, "handle%s%s\n", palText(": Got an exception:\n"), e.what());
    } catch (...) {
      fprintf(stderr, "handle%s\n", palText(": Got an unknown exception"));
    }
  }
}

}  // namespace zuv::signal
