// quit_handler.h - the interface called when the process is asked to quit.
#pragma once

namespace zuv {

class IQuitHandler {
 public:
  virtual ~IQuitHandler() = default;
  /// Called on the signal thread, under the platform's quit-handler lock:
  /// must not register or unregister quit handlers.
  virtual void quitRequested() = 0;
};

}  // namespace zuv
