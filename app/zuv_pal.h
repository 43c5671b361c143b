// zuv_pal.h - per-process start-up and shut-down of the platform layer.
//
// One ZuvPal exists per process. Its construction blocks the signals that only
// the signal thread may receive, starts that thread (unless deferred), opens
// the /dev/null handles, sets up language and translations, clocks, console
// colours and the terminate handler. Quit requests (SIGINT, SIGTERM) reach the
// registered IQuitHandlers on the signal thread. Construction throws OsError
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

/// Signal listener that turns SIGINT/SIGTERM into ZuvPal::dispatchQuit.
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

  /// Calls quitRequested on every registered handler, under the handler lock.
  void dispatchQuit();
  void registerQuitHandler(IQuitHandler* handler);
  /// Runs `work` with quit dispatch held off: state that quit handlers read
  /// and `work` writes is then ordered with them.
  void withoutQuitDispatch(const std::function<void()>& work);
  void unregisterQuitHandler(IQuitHandler* handler);
  bool isQuitting() const { return quitting; }
  void setQuitting() { quitting = true; }
  /// Ends the process: by the received quit signal when quitting, else _exit(code).
  [[noreturn]] void exitProcess(int code);

  /// Deferred mode: queue `runnable` until activate(); runs at once when active.
  void whenActive(std::function<void()> runnable);
  /// Deferred mode: create the signal thread and run the queued runnables once.
  void activate();

 private:
  void startSignalThread();
  void resendQuitSignal();

  Mutex mutex_;
  std::set<IQuitHandler*> handlers_;
  AppBase* application_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace zuv
