// quit_gate.h - lets a tool start only while no quit was requested.
//
// The test and the start happen with quit requests held off, so a request
// either comes first (nothing starts) or finds the new tool to stop.
#pragma once

#include <functional>

#include "app/zuv_pal.h"

namespace zuv {

class QuitGate {
 public:
  virtual ~QuitGate() = default;
  /// Runs `start` unless a quit was requested; false (nothing run) then.
  virtual bool passUnlessQuitting(const std::function<void()>& start) = 0;
};

/// The process's gate: ZuvPal's quit state, with its quit dispatch held off.
class PalQuitGate : public QuitGate {
 public:
  explicit PalQuitGate(ZuvPal& pal) : pal_(pal) {}
  bool passUnlessQuitting(const std::function<void()>& start) override {
    bool quit = false;
    pal_.withoutQuitDispatch([&] {
      quit = pal_.isQuitting();
      if (!quit) start();
    });
    return !quit;
  }

 private:
  ZuvPal& pal_;
};

}  // namespace zuv
