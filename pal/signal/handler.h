// handler.h - the signal thread: takes blocked signals synchronously and calls listeners.
//
// Signals are never handled in signal-handler context. The signals given to
// addListener must be blocked in every thread of the process (the platform
// start-up blocks them before any thread exists), or the kernel may deliver
// them elsewhere. Listeners run on the handler thread with the handler's mutex
// held: a listener must not call addListener, removeListener, wake or stop of
// its handler.
//
// Misuse throws UsageError; failing system calls throw OsError. An exception
// thrown by a listener is reported on standard error and swallowed.
//
//   signal::Handler handler;
//   handler.start(SIGUSR1);
//   handler.addListener(SIGTERM, &quitListener);
//   ...
//   handler.stop();
//   handler.join();
#pragma once

#include <signal.h>

#include <map>
#include <set>

#include "pal/thread/mutex.h"
#include "pal/thread/thread.h"

namespace zuv::signal {

class Handler : public thread::Runnable {
 public:
  /// Receives the signals it was registered for.
  class INotify {
   public:
    /// Called on the handler thread with the information sigwaitinfo filled in.
    virtual void notify(int signal, const siginfo_t* info) = 0;
    virtual ~INotify();
  };

  Handler();
  /// A handler still running is reported on standard error, stopped and joined.
  ~Handler() override;

  /// The thread body; OsError when waiting fails for another reason than EINTR.
  void run() override;

  /// Starts the thread, waking it with `wakeSignal` whenever the set of
  /// signals changes or it is to stop; the wake signal is never passed to
  /// listeners. UsageError when already started.
  void start(int wakeSignal);
  /// Calls `listener` for every `signal` from now on (a second add changes
  /// nothing). A signal that was ignored is made deliverable; OsError on failure.
  void addListener(int signal, INotify* listener);
  /// Stops calling `listener` for `signal`; without listeners left the signal
  /// stays blocked and pending. UsageError when it was not registered.
  void removeListener(int signal, INotify* listener);
  /// Makes the thread start a new pass; OsError on failure, UsageError when not started.
  void wake();
  /// Asks the thread to end; join() then waits for it.
  void stop();
  /// Waits for the thread after stop(); UsageError when it was not started.
  void join();

 private:
  void wakeLocked();
  void makeDeliverable(int signal);
  void dispatch(int signal, const siginfo_t& info);

  thread::Thread thread_;
  bool joinable_ = false;  // used by the owner only
  Mutex mutex_;            // guards all members below
  sigset_t waitSet_;
  bool running_ = false;
  int wakeSignal_ = 0;
  std::map<int, std::set<INotify*>> listeners_;
};

}  // namespace zuv::signal
