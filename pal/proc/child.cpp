// child.cpp - starting a child process (parent side) and waiting for it through the reaper.
#include "pal/proc/child.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <optional>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/proc/child_exec.h"
#include "pal/proc/path_lookup.h"
#include "pal/proc/shepherd.h"
#include "pal/signal/startup_mask.h"
#include "pal/text_domains.h"
#include "pal/thread/send_signal.h"

namespace zuv::proc {

namespace {

// Null-terminated char* array over strings that outlive it.
std::vector<char*> cArray(std::vector<std::string>& strings) {
  std::vector<char*> array;
  array.reserve(strings.size() + 1);
  for (auto& s : strings) array.push_back(s.data());
  array.push_back(nullptr);
  return array;
}

void checkDescriptor(int fd) {
  if (fd != -1 && ::fcntl(fd, F_GETFD) < 0) throwErrno();
}

}  // namespace

ChildObserver::~ChildObserver() = default;

Child::Child() = default;

Child::~Child() {
  try {
    Shepherd* reaper = Shepherd::existing();
    if (reaper == nullptr) return;
    // Nobody can ask for this child any more: drop its status when it comes,
    // so that it is not kept forever.
    if (isPresent()) reaper->abandon(ticket_);
    // The reaper may be calling the observer with this object right now.
    reaper->detach(this);
  } catch (const Exception& e) {
    fprintf(stderr, "%s\n", e.what());
  }
}

void Child::processCreationHook(ProcessCreationStep) {}

std::string Child::commandLine() const {
  std::string line;
  for (const auto& argument : arguments_) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

void Child::start(CreationDisposition disposition) {
  if (disposition != ForkChild && disposition != ReplaceProcess) {
    throw UsageError("Unsupported CreationDisposition");
  }
  if (arguments_.empty() || arguments_[0].empty()) throw UsageError("No executable specified");
  if (isPresent()) throw UsageError(auxText("A child is still present"));
  // The descriptors keep close-on-exec here: clearing it in this process would
  // leak them into every later child. The new process clears its own copies.
  checkDescriptor(stdoutFd_);
  checkDescriptor(stderrFd_);
  checkDescriptor(stdinFd_);
  if (cpuAffinity_.size() > kMaxCpus) throw RuntimeError("Too many CPU affinity settings");

  // Everything the new process needs, built before the fork (see child_exec.h).
  std::vector<char*> argv = cArray(arguments_);
  std::vector<char*> envp;
  std::string retryPath;
  ExecPlan plan;
  plan.arguments = argv.data();
  if (!executable_.empty()) plan.executable = executable_.c_str();
  if (!environment_.empty()) {
    envp = cArray(environment_);
    plan.environment = envp.data();
    if (executable_.empty()) retryPath = findInPath(arguments_[0]);
    if (!retryPath.empty() && retryPath != arguments_[0]) plan.retryPath = retryPath.c_str();
  }
  if (!workingDirectory_.empty()) plan.workingDirectory = workingDirectory_.c_str();
  plan.workingDirectoryFd = workingDirectoryFd_;
  plan.stdinFd = stdinFd_;
  plan.stdoutFd = stdoutFd_;
  plan.stderrFd = stderrFd_;
  plan.newProcessGroup = newProcessGroup_;
  cpu_set_t cpus;
  if (!cpuAffinity_.empty()) {
    CPU_ZERO(&cpus);
    for (std::size_t cpu = 0; cpu < cpuAffinity_.size(); ++cpu) {
      if (cpuAffinity_[cpu]) CPU_SET(cpu, &cpus);
    }
    plan.affinity = &cpus;
  }
  plan.signalMask = &signal::startupMask();
  plan.child = this;

  if (disposition == ReplaceProcess) execChild(plan, false);

  Shepherd& reaper = Shepherd::instance();
  MutexLock lock(reaper.mutex());
  const pid_t forked = ::fork();
  if (forked == 0) execChild(plan, true);
  if (forked < 0) throwErrno();
  ticket_ = reaper.registerChild(forked, observer_ != nullptr ? this : nullptr);
  pid_ = forked;
}

ExitInfo Child::wait(bool withTimeout, std::int64_t timeoutMs) {
  if (!isPresent()) throw UsageError("tried to wait on non-existent child");
  // The reaper that registered the child; after a shut-down there is none, and
  // a new one would never learn of this child.
  Shepherd* reaper = Shepherd::existing();
  if (reaper == nullptr) {
    pid_ = -1;
    throw UsageError("tried to wait on non-existent child");
  }
  ExitInfo info;
  try {
    std::optional<std::int64_t> timeout;
    if (withTimeout) timeout = timeoutMs;
    info.finished = reaper->waitFor(ticket_, info.status, timeout);
  } catch (...) {
    pid_ = -1;
    try {
      reaper->abandon(ticket_);
    } catch (const Exception&) {
      // The first error is the one to report.
    }
    throw;
  }
  if (info.finished) pid_ = -1;
  return info;
}

void Child::terminate() { terminateProcess(pid()); }

void Child::kill() { killProcess(pid()); }

void Child::setObserver(ChildObserver* observer) {
  if (isPresent()) throw RuntimeError("Can't set notify callback if child is already running");
  observer_ = observer;
}

void Child::notifyExited() {
  if (observer_ != nullptr) observer_->notifyChildExited(*this);
}

}  // namespace zuv::proc
