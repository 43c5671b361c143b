// zuv_pal.cpp - platform start-up, quit dispatch and shut-down.
#include "app/zuv_pal.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <iostream>

#include "app/clocks.h"
#include "app/console/text_style.h"
#include "app/language.h"
#include "app/terminate_handler.h"
#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/dev_null.h"
#include "pal/proc/shepherd.h"
#include "pal/signal/core_dump.h"
#include "pal/signal/pending.h"
#include "pal/signal/startup_mask.h"

namespace zuv {

namespace {
ZuvPal* current = nullptr;

/// The signals that ask the process to quit: Ctrl-C, Ctrl-\\, kill, and the
/// terminal going away.
constexpr int kQuitSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

sigset_t blockPlatformSignals(bool quitHandling) {
  sigset_t mask;
  if (int rc = pthread_sigmask(SIG_SETMASK, nullptr, &mask)) throwOsError(OsOp::Generic, rc);
  signal::saveStartupMask(mask);
  sigset_t platform;
  sigemptyset(&platform);
  sigaddset(&platform, SIGPIPE);
  sigaddset(&platform, SIGUSR1);
  sigaddset(&platform, SIGUSR2);
  if (quitHandling) {
    for (int quit : kQuitSignals) sigaddset(&platform, quit);
  }
  if (int rc = pthread_sigmask(SIG_BLOCK, &platform, nullptr)) throwOsError(OsOp::Generic, rc);
  return platform;
}
}  // namespace

void QuitSignal::notify(int signalNumber, const siginfo_t*) {
  pal_.quitSignal = signalNumber;
  pal_.dispatchQuit();
}

ZuvPal::ZuvPal(bool quitHandling, bool deferred, Language language, AppBase* application)
    : mutex_(MutexKind::Plain), application_(application) {
  this->quitHandling = quitHandling;
  this->deferred = deferred;
  current = this;
  platformSignals_ = blockPlatformSignals(quitHandling);
  if (quitHandling) {
    quitNotifier = std::make_unique<QuitSignal>(*this);
    if (!deferred) startSignalThread();
  }
  proc::Shepherd::setDeferred(deferred);
  fs::openDevNull();
  initLanguage(language);
  initClocks();
  initConsoleColours();
  // No program of ours loads a kernel module, so start-up looks for no
  // module tools.
  if (!getenv("ZUVPAL_NO_TERMINATE_HANDLER")) installTerminateHandler();
}

ZuvPal::~ZuvPal() {
  try {
    if (signalThread) {
      signalThread->stop();
      signalThread->join();
    }
  } catch (const Exception& e) {
    std::cerr << "Error stopping the signal thread:\n" << e.what() << std::endl;
  }
  proc::Shepherd::destroy();
  try {
    fs::closeDevNull();
  } catch (const Exception& e) {
    std::cerr << "Error closing /dev/null:\n" << e.what() << std::endl;
  }
  handlers_.clear();
  signalThread.reset();
  quitNotifier.reset();
  if (current == this) current = nullptr;
  if (endsBySignal()) {
    // The main flow has finished; what it wrote must not die with the process.
    std::cout.flush();
    std::cerr.flush();
    fflush(nullptr);
    resendQuitSignal();
  }
}

ZuvPal* ZuvPal::instance() { return current; }

void ZuvPal::startSignalThread() {
  signalThread = std::make_unique<signal::Handler>();
  for (int quit : kQuitSignals) signalThread->addListener(quit, quitNotifier.get());
  signalThread->start(SIGUSR1);
}

void ZuvPal::dispatchQuit() {
  MutexLock lock(mutex_);
  // Nobody to tell yet (the application is still being built) or any more:
  // the next handler registered hears of it, and shut-down ends by the signal.
  if (handlers_.empty()) {
    pendingQuit_ = true;
    return;
  }
  notifyLocked(handlers_);
}

void ZuvPal::notifyLocked(const std::set<IQuitHandler*>& handlers) {
  try {
    for (IQuitHandler* handler : handlers) handler->quitRequested();
  } catch (const Exception& e) {
    std::cerr << "Error processing quit event:\n\n" << e.what() << std::endl;
  }
}

void ZuvPal::registerQuitHandler(IQuitHandler* handler) {
  MutexLock lock(mutex_);
  handlers_.insert(handler);
  if (pendingQuit_) {
    pendingQuit_ = false;
    notifyLocked({handler});
  }
}

int ZuvPal::receivedQuit() {
  MutexLock lock(mutex_);
  if (quitSignal != 0) return quitSignal;
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (int quit : kQuitSignals) {
    if (sigismember(&pending, quit) == 1) {
      quitSignal = quit;  // the signal thread takes it in a moment
      return quit;
    }
  }
  return 0;
}

bool ZuvPal::endsBySignal() const {
  // Without the lock: a quit handler on the signal thread, which holds it,
  // may end the process.
  return quitSignal != 0 && (quitting || pendingQuit_);
}

void ZuvPal::withoutQuitDispatch(const std::function<void()>& work) {
  MutexLock lock(mutex_);
  work();
}

void ZuvPal::unregisterQuitHandler(IQuitHandler* handler) {
  MutexLock lock(mutex_);
  handlers_.erase(handler);
}

void ZuvPal::resendQuitSignal() {
  // A SIGPIPE left pending by a write into a stopped tool, or a second quit
  // request, would otherwise be delivered first and replace the signal that
  // the parent is to see.
  signal::discardPending(platformSignals_);
  // SIGQUIT's default action dumps core; ending by it here is no crash.
  signal::preventCoreDump();
  // Unblocked here first: the kernel then hands the signal to this thread at
  // once, before the signal thread could take it as another quit request.
  pthread_sigmask(SIG_SETMASK, &signal::startupMask(), nullptr);
  union sigval value {};
  sigqueue(getpid(), quitSignal, value);
}

void ZuvPal::exitProcess(int code) {
  if (endsBySignal()) resendQuitSignal();
  _exit(code);
}

void ZuvPal::whenActive(std::function<void()> runnable) {
  if (deferred)
    pending_.push_back(std::move(runnable));
  else
    runnable();
}

void ZuvPal::activate() {
  if (!deferred) return;
  deferred = false;
  proc::Shepherd::setDeferred(false);
  if (quitHandling) startSignalThread();
  std::vector<std::function<void()>> queued;
  queued.swap(pending_);
  for (auto& runnable : queued) runnable();
}

QuitHandlerScope::QuitHandlerScope(ZuvPal& pal, IQuitHandler& handler) : pal_(pal), handler_(handler) {
  pal_.registerQuitHandler(&handler_);
}

QuitHandlerScope::~QuitHandlerScope() {
  try {
    pal_.unregisterQuitHandler(&handler_);
  } catch (const Exception& e) {
    std::cerr << "Error unregistering a quit handler:\n" << e.what() << std::endl;
  }
}

}  // namespace zuv
