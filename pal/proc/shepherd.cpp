// shepherd.cpp - the reaper thread, its tables and its lazy creation.
#include "pal/proc/shepherd.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <exception>
#include <memory>
#include <vector>

#include "pal/errno_map.h"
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
    try {
      created->thread_.start();
    } catch (const Exception&) {
      created->stopped_ = true;  // nothing to stop or join
      throw;
    }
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

Shepherd::Ticket Shepherd::registerChild(pid_t pid, Child* notify) {
  const Ticket ticket = ++lastTicket_;
  registered_.insert_or_assign(pid, ticket);
  if (notify != nullptr) observers_.emplace(ticket, notify);
  condition_.broadcast();
  return ticket;
}

bool Shepherd::waitFor(Ticket ticket, int& status, std::optional<std::int64_t> timeoutMs) {
  // The reaper's own thread (an observer calling Child::wait) may take the
  // mutex too: it never holds it while notifying. But it cannot wait for
  // itself to file a status.
  const bool onReaperThread = thread_.isCurrentThread();
  MutexLock lock(mutex_);
  std::optional<timespec> deadline;
  if (timeoutMs) deadline = monotonicDeadline(*timeoutMs);
  while (true) {
    auto found = results_.find(ticket);
    if (found != results_.end()) {
      status = found->second;
      results_.erase(found);
      return true;
    }
    if (lost_.erase(ticket) != 0) throwOsError(OsOp::Generic, ECHILD);
    if (onReaperThread) throw RuntimeError("need no lock but my result's not there?!");
    if (deadline) {
      if (!condition_.timedWait(*deadline)) return false;
    } else {
      condition_.wait();
    }
  }
}

void Shepherd::abandon(Ticket ticket) {
  MutexLock lock(mutex_);
  observers_.erase(ticket);
  if (results_.erase(ticket) != 0 || lost_.erase(ticket) != 0) return;
  for (const auto& [pid, registered] : registered_) {
    if (registered == ticket) abandoned_.insert(ticket);
  }
}

void Shepherd::detach(const Child* child) {
  const bool onReaperThread = thread_.isCurrentThread();
  MutexLock lock(mutex_);
  for (auto entry = observers_.begin(); entry != observers_.end();) {
    entry = entry->second == child ? observers_.erase(entry) : std::next(entry);
  }
  // A notification on the reaper thread may be using the object right now.
  while (notifying_.count(child) != 0 && !onReaperThread) condition_.wait();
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
    // Learn which child ended but leave it a zombie: its pid cannot be given
    // to a new child before collect() has filed it under the mutex.
    siginfo_t info{};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) == 0) {
      collect(info.si_pid);
    } else if (errno == ECHILD) {
      collectLost();
    } else if (errno != EINTR) {
      fprintf(stderr, "%s%s", thread_.name().c_str(), palText(": Error waiting for childs ...\n"));
      thread_.sleep(100);  // an error that persists must not make this spin
    }
  }
}

void Shepherd::collectLost() {
  // Something else reaped registered children (a wait of its own, SIGCHLD
  // ignored meanwhile): they will never be reported here. A child forked
  // since wait() returned is still ours; the check runs under the mutex that
  // start() holds across fork and registration.
  std::vector<Child*> observers;
  {
    MutexLock lock(mutex_);
    std::vector<pid_t> lost;
    for (const auto& [pid, ticket] : registered_) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD)
        lost.push_back(pid);
    }
    if (lost.empty()) return;
    fprintf(stderr, "%s%s", thread_.name().c_str(), palText(": Error waiting for childs ...\n"));
    for (pid_t pid : lost) {
      if (Child* observer = file(pid, std::nullopt)) observers.push_back(observer);
    }
    condition_.broadcast();
  }
  for (Child* observer : observers) notify(observer);
}

void Shepherd::collect(pid_t pid) {
  Child* observer = nullptr;
  {
    MutexLock lock(mutex_);
    // A zombie: this does not block.
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return;
    if (registered_.count(pid) == 0) {
      fprintf(stderr, "%s%s%d\n", thread_.name().c_str(), palText(": Got info for not registered child: "),
              static_cast<int>(pid));
      return;
    }
    observer = file(pid, status);
    condition_.broadcast();
  }
  if (observer != nullptr) notify(observer);
}

Child* Shepherd::file(pid_t pid, std::optional<int> status) {
  auto registered = registered_.find(pid);
  const Ticket ticket = registered->second;
  registered_.erase(registered);
  if (abandoned_.erase(ticket) == 0) {
    if (status)
      results_.emplace(ticket, *status);
    else
      lost_.insert(ticket);
  }
  auto found = observers_.find(ticket);
  if (found == observers_.end()) return nullptr;
  Child* observer = found->second;
  observers_.erase(found);
  // From here until notify() is done, detach() of the object waits.
  notifying_.insert(observer);
  return observer;
}

void Shepherd::notify(Child* observer) {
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
  notifying_.erase(notifying_.find(observer));
  condition_.broadcast();
}

}  // namespace zuv::proc
