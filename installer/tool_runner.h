// tool_runner.h - the one place where the installer starts its tools.
//
// Each start takes a fresh ToolCommand and a fresh child process object,
// passes the quit gate, and becomes the tool that a quit request stops.
// Only one tool runs at a time. Errors: RuntimeError "installation was
// aborted" when a quit came first; UsageError "A child is still present"
// when the last tool was not waited for; the start's own errors (proc::PipedChild).
#pragma once

#include <memory>

#include "installer/quit_gate.h"
#include "installer/tool_command.h"
#include "pal/proc/piped_child.h"

namespace zuv {

class ToolRunner {
 public:
  explicit ToolRunner(QuitGate& gate) : gate_(gate) {}
  ToolRunner(const ToolRunner&) = delete;
  ToolRunner& operator=(const ToolRunner&) = delete;

  /// Starts `command` and returns its process for feeding, reading and waiting.
  proc::PipedChild& start(const ToolCommand& command);
  /// The tool started last; UsageError before the first start.
  proc::PipedChild& tool();

  /// For the quit handler: SIGTERM to the running tool and, unless it stops
  /// its own, to its descendants (taken from the process table first, as they
  /// outlive their parent). Errors are swallowed; any thread may call it while
  /// quit dispatch holds the gate.
  void stop();

  /// Runs `command` to its end past the quit gate, as a process of its own
  /// that stop() does not reach: only for removing the run's own data after a
  /// quit. False when it could not start or did not exit with 0.
  static bool runPastQuit(const ToolCommand& command);

 private:
  QuitGate& gate_;
  std::unique_ptr<proc::PipedChild> tool_;
  bool stopsItsOwnDescendants_ = false;
};

}  // namespace zuv
