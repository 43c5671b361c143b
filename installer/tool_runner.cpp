// tool_runner.cpp - starting, stopping and waiting for the installer's tools.
#include "installer/tool_runner.h"

#include <vector>

#include "installer/root_environment.h"
#include "pal/error.h"
#include "pal/proc/process_info.h"
#include "pal/thread/send_signal.h"

namespace zuv {

namespace {
std::unique_ptr<proc::PipedChild> childFor(const ToolCommand& command) {
  auto child = std::make_unique<proc::PipedChild>();
  child->arguments() = command.arguments;
  child->setExecutable(command.executable);
  child->setWorkingDirectory(command.workingDirectory);
  child->setWorkingDirectoryFd(command.workingDirectoryFd);
  // Listed, never inherited: whatever the caller's environment holds beyond
  // the allow list reaches no tool.
  child->environment() = command.environment.empty() ? childEnvironment() : command.environment;
  return child;
}
}  // namespace

proc::PipedChild& ToolRunner::start(const ToolCommand& command) {
  if (tool_ && tool_->isPresent()) throw UsageError("A child is still present");
  std::unique_ptr<proc::PipedChild> next = childFor(command);
  // Replaced under the gate: the quit handler, which runs while the gate is
  // held, always sees either the old tool or the started new one.
  const bool passed = gate_.passUnlessQuitting([&] {
    tool_ = std::move(next);
    stopsItsOwnDescendants_ = command.stopsItsOwnDescendants;
    tool_->start(command.streams);
  });
  if (!passed) throw RuntimeError("installation was aborted");
  return *tool_;
}

proc::PipedChild& ToolRunner::tool() {
  if (!tool_) throw UsageError("no tool was started");
  return *tool_;
}

void ToolRunner::stop() {
  if (!tool_) return;
  const pid_t pid = tool_->pid();
  if (pid == -1) return;
  // Taken before the tool is stopped: its children then lose their parent
  // and could no longer be found.
  std::vector<pid_t> descendants;
  try {
    if (!stopsItsOwnDescendants_) descendants = proc::descendantsOf(pid);
  } catch (const Exception&) {
    // Without the table only the tool itself is stopped.
  }
  try {
    tool_->terminate();
  } catch (const Exception&) {
    // The tool may have ended meanwhile.
  }
  for (pid_t descendant : descendants) {
    try {
      terminateProcess(descendant);
    } catch (const Exception&) {
      // Ended meanwhile, or not ours to stop (an elevated run stops its own).
    }
  }
}

bool ToolRunner::runPastQuit(const ToolCommand& command) {
  try {
    std::unique_ptr<proc::PipedChild> child = childFor(command);
    child->start(command.streams);
    return child->wait();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace zuv
