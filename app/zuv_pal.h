// zuv_pal.h - per-process start-up and shut-down of the platform layer.
//
// One ZuvPal exists per process. Its construction blocks the signals that only
// the signal thread may receive, starts that thread (unless deferred), opens
// the /dev/null handles, sets up language and translations, clocks, console
// colours and the terminate handler. Quit requests (SIGINT, SIGQUIT, SIGTERM,
// SIGHUP) reach the registered IQuitHandlers on the signal thread; one that
// comes while no handler is registered waits for the next registration, and
// the process then ends by its signal in any case, without a core file. Construction throws OsError
// when the signal mask or a mutex cannot be set up.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/language.h"
#include "app/quit_handler.h"
#include "pal/signal/handler.h"
#include "pal/thread/mutex.h"

namespace zuv {

class ZuvPal;
class AppBase;

/// Signal listener that turns SIGINT/SIGQUIT/SIGTERM/SIGHUP into ZuvPal::dispatchQuit.
class QuitSignal : public signal::Handler::INotify {
 public:
  explicit QuitSignal(ZuvPal& pal) : pal_(pal) {}
  void notify(int signalNumber, const siginfo_t* info) override;

 private:
  ZuvPal& pal_;
};

struct ZuvPalInit {
  bool quitHandling = false;
  std::unique_ptr<signal::Handler> signalThread;
  std::unique_ptr<QuitSignal> quitNotifier;
  bool deferred = false;
  /// Number of the signal that asked to quit; 0 = none.
  std::atomic<int> quitSignal{0};
  std::atomic<bool> quitting{false};
};

class ZuvPal : public ZuvPalInit {
 public:
  ZuvPal(bool quitHandling, bool deferred, Language language, AppBase* application);
  ~ZuvPal();
  ZuvPal(const ZuvPal&) = delete;
  ZuvPal& operator=(const ZuvPal&) = delete;

  /// The platform object of this process, or null.
  static ZuvPal* instance();

  /// Calls quitRequested on every registered handler, under the handler lock;
  /// with none registered the request stays pending.
  void dispatchQuit();
  /// Adds `handler`; a pending quit request is passed to it at once.
  void registerQuitHandler(IQuitHandler* handler);
  /// Runs `work` with quit dispatch held off: state that quit handlers read
  /// and `work` writes is then ordered with them.
  void withoutQuitDispatch(const std::function<void()>& work);
  void unregisterQuitHandler(IQuitHandler* handler);
  bool isQuitting() const { return quitting; }
  void setQuitting() { quitting = true; }
  /// The quit signal received so far, 0 for none: one already dispatched, one
  /// being dispatched (waited for), or one still pending for the signal
  /// thread. A tool ended by the terminal's Ctrl-C may be seen before the
  /// installer's own copy of the signal is handled. Not for quit handlers.
  int receivedQuit();
  /// True when the process is to end by the received quit signal: a handler
  /// marked it as quitting, or no handler ever heard of the request.
  bool endsBySignal() const;
  /// Ends the process: by the received quit signal when endsBySignal(), else _exit(code).
  [[noreturn]] void exitProcess(int code);

  /// Deferred mode: queue `runnable` until activate(); runs at once when active.
  void whenActive(std::function<void()> runnable);
  /// Deferred mode: create the signal thread and run the queued runnables once.
  void activate();

 private:
  void startSignalThread();
  void resendQuitSignal();
  void notifyLocked(const std::set<IQuitHandler*>& handlers);

  Mutex mutex_;
  std::set<IQuitHandler*> handlers_;
  std::atomic<bool> pendingQuit_{false};  // changed under mutex_
  sigset_t platformSignals_;  // blocked by the start-up
  AppBase* application_;
  std::vector<std::function<void()>> pending_;
};

/// Registers a quit handler for the life of the scope. The handler object must
/// be complete for that whole time.
class QuitHandlerScope {
 public:
  QuitHandlerScope(ZuvPal& pal, IQuitHandler& handler);
  /// Unregisters; an error is reported on standard error.
  ~QuitHandlerScope();
  QuitHandlerScope(const QuitHandlerScope&) = delete;
  QuitHandlerScope& operator=(const QuitHandlerScope&) = delete;

 private:
  ZuvPal& pal_;
  IQuitHandler& handler_;
};

}  // namespace zuv
