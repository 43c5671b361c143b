// shepherd.cpp - the reaper thread, its tables and its lazy creation.
#include "pal/proc/shepherd.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <exception>
#include <memory>

#include "pal/error.h"
#include "pal/proc/child.h"
#include "pal/text_domains.h"
#include "pal/thread/deadline.h"

namespace zuv::proc {

namespace {

// Guards `current` and `deferred`. Taken and released before the reaper's
// mutex; never held while waiting on the reaper.
Mutex& creationMutex() {
  static Mutex mutex;
  return mutex;
}
Shepherd* current = nullptr;
bool deferred = false;

// With SIGCHLD ignored (a disposition that survives exec) the kernel reaps
// children itself and wait() would never report them.
void makeChildrenReapable() {
  struct sigaction action {};
  if (::sigaction(SIGCHLD, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
    action.sa_handler = SIG_DFL;
    action.sa_flags = 0;
    ::sigaction(SIGCHLD, &action, nullptr);
  }
}

}  // namespace

Shepherd& Shepherd::instance() {
  MutexLock lock(creationMutex());
  if (current == nullptr) {
    if (deferred) throw RuntimeError("Tried to lazy-initialize shepherd before forking");
    makeChildrenReapable();
    std::unique_ptr<Shepherd> created(new Shepherd());
    created->thread_.start();
    current = created.release();
  }
  return *current;
}

Shepherd* Shepherd::existing() {
  MutexLock lock(creationMutex());
  return current;
}

void Shepherd::setDeferred(bool isDeferred) {
  MutexLock lock(creationMutex());
  deferred = isDeferred;
}

void Shepherd::destroy() noexcept {
  std::unique_ptr<Shepherd> reaper;
  try {
    MutexLock lock(creationMutex());
    reaper.reset(current);
    current = nullptr;
  } catch (const Exception& e) {
    fprintf(stderr, "%s\n", e.what());
    return;
  }
  if (reaper) reaper->stop();
}

Shepherd::Shepherd() : thread_("shepherd", this), condition_(mutex_) {}

Shepherd::~Shepherd() { stop(); }

void Shepherd::registerChild(pid_t pid, Child* notify) {
  registered_.insert(pid);
  // A reused pid makes anything still filed under it obsolete.
  results_.erase(pid);
  abandoned_.erase(pid);
  if (notify != nullptr) observers_.emplace(pid, notify);
  condition_.broadcast();
}

bool Shepherd::waitFor(pid_t pid, int& status, std::optional<std::int64_t> timeoutMs) {
  // The reaper's own thread (an observer calling Child::wait) may take the
  // mutex too: it never holds it while notifying. But it cannot wait for
  // itself to file a status.
  const bool onReaperThread = thread_.isCurrentThread();
  MutexLock lock(mutex_);
  std::optional<timespec> deadline;
  if (timeoutMs) deadline = monotonicDeadline(*timeoutMs);
  while (true) {
    auto found = results_.find(pid);
    if (found != results_.end()) {
      status = found->second;
      results_.erase(found);
      return true;
    }
    if (onReaperThread) throw RuntimeError("need no lock but my result's not there?!");
    if (deadline) {
      if (!condition_.timedWait(*deadline)) return false;
    } else {
      condition_.wait();
    }
  }
}

void Shepherd::abandon(pid_t pid) {
  const bool onReaperThread = thread_.isCurrentThread();
  MutexLock lock(mutex_);
  observers_.erase(pid);
  if (results_.erase(pid) == 0 && registered_.count(pid) != 0) abandoned_.insert(pid);
  // The object being abandoned may be in use by a notification right now.
  while (notifying_ == pid && !onReaperThread) condition_.wait();
}

void Shepherd::stop() noexcept {
  if (stopped_) return;
  stopped_ = true;
  try {
    thread_.terminate();
    {
      // Under the mutex: the body checks for the stop request with it held
      // before it waits, so this broadcast cannot slip in between.
      MutexLock lock(mutex_);
      condition_.broadcast();
    }
    thread_.join();
  } catch (const Exception& e) {
    fprintf(stderr, "%s%s%s%s\n", palText("Error joining "), thread_.name().c_str(), palText(" thread:\n"), e.what());
  }
}

void Shepherd::run() {
  while (thread_.isRunning()) {
    {
      MutexLock lock(mutex_);
      while (registered_.empty() && thread_.isRunning()) condition_.wait();
      if (!thread_.isRunning()) return;
    }
    int status = 0;
    const pid_t pid = ::wait(&status);
    if (pid < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      fprintf(stderr, "%s%s", thread_.name().c_str(), palText(": Error waiting for childs ...\n"));
      // ECHILD with children registered: something else reaped them. Do not spin.
      if (error == ECHILD) thread_.sleep(100);
      continue;
    }
    collect(pid, status);
  }
}

void Shepherd::collect(pid_t pid, int status) {
  Child* observer = nullptr;
  {
    MutexLock lock(mutex_);
    if (registered_.erase(pid) == 0) {
      fprintf(stderr, "%s%s%d\n", thread_.name().c_str(), palText(": Got info for not registered child: "),
              static_cast<int>(pid));
      return;
    }
    if (abandoned_.erase(pid) == 0) results_.emplace(pid, status);
    auto found = observers_.find(pid);
    if (found != observers_.end()) {
      observer = found->second;
      observers_.erase(found);
      notifying_ = pid;
    }
    condition_.broadcast();
  }
  if (observer == nullptr) return;

  // Filed before the notification, so the observer may call Child::wait.
  try {
    observer->notifyExited();
  } catch (const Exception& e) {
    fprintf(stderr, "notifyChildExited%s%s\n", palText(": callback has thrown an exception:\n"), e.what());
  } catch (const std::exception& e) {
    fprintf(stderr, "notifyChildExited%s%s\n", palText(": callback has thrown an exception:\n"), e.what());
  } catch (...) {
    fprintf(stderr, "notifyChildExited%s%s\n", palText(": callback has thrown an exception:\n"),
            palText("unknown exception"));
  }
  MutexLock lock(mutex_);
  notifying_ = 0;
  condition_.broadcast();
}

}  // namespace zuv::proc
