// zuv_pal.cpp - platform start-up, quit dispatch and shut-down.
#include "app/zuv_pal.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <iostream>

#include "app/console/text_style.h"
#include "app/language.h"
#include "app/platform_services.h"
#include "app/terminate_handler.h"
#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/dev_null.h"
#include "pal/proc/shepherd.h"
#include "pal/signal/startup_mask.h"

namespace zuv {

namespace {
ZuvPal* current = nullptr;

void blockPlatformSignals(bool quitHandling) {
  sigset_t mask;
  if (int rc = pthread_sigmask(SIG_SETMASK, nullptr, &mask)) throwOsError(OsOp::Generic, rc);
  signal::saveStartupMask(mask);
  sigaddset(&mask, SIGPIPE);
  sigaddset(&mask, SIGUSR1);
  sigaddset(&mask, SIGUSR2);
  if (quitHandling) {
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
  }
  if (int rc = pthread_sigmask(SIG_BLOCK, &mask, nullptr)) throwOsError(OsOp::Generic, rc);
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
  blockPlatformSignals(quitHandling);
  if (quitHandling) {
    quitNotifier = std::make_unique<QuitSignal>(*this);
    if (!deferred) startSignalThread();
  }
  proc::Shepherd::setDeferred(deferred);
  fs::openDevNull();
  initLanguage(language);
  initClocks();
  initConsoleColours();
  detectModuleTools();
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
  if (quitting && quitSignal) {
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
  signalThread->addListener(SIGINT, quitNotifier.get());
  signalThread->addListener(SIGTERM, quitNotifier.get());
  signalThread->start(SIGUSR1);
}

void ZuvPal::dispatchQuit() {
  MutexLock lock(mutex_);
  try {
    for (IQuitHandler* handler : handlers_) handler->quitRequested();
  } catch (const Exception& e) {
    std::cerr << "Error processing quit event:\n\n" << e.what() << std::endl;
  }
}

void ZuvPal::registerQuitHandler(IQuitHandler* handler) {
  MutexLock lock(mutex_);
  handlers_.insert(handler);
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
  // Unblock with the mask the process started with, so that the signal ends
  // the process and the parent sees why.
  pthread_sigmask(SIG_SETMASK, &signal::startupMask(), nullptr);
  union sigval value {};
  sigqueue(getpid(), quitSignal, value);
}

void ZuvPal::exitProcess(int code) {
  if (quitting && quitSignal) resendQuitSignal();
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

}  // namespace zuv
