// install_routine.cpp - runs the contained install routine and reports its end.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/account_arguments.h"
#include "installer/exit_codes.h"
#include "installer/install_target.h"
#include "installer/root_installer.h"
#include "installer/routine_command.h"
#include "installer/routine_outcome.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
/// A banner line in cyan on standard output.
void banner(const std::string& text) {
  StyleScope style(TextStyle{6, false, -1, false, false}, std::cout);
  std::cout << text;
}

bool isQuitSignal(int signalNumber) {
  return signalNumber == SIGINT || signalNumber == SIGQUIT || signalNumber == SIGTERM ||
         signalNumber == SIGHUP;
}
}  // namespace

bool RootInstaller::quitBehind(const proc::ExitInfo& routineEnd) {
  if (quitting()) return true;
  if (!routineEnd.signalled() || !isQuitSignal(routineEnd.signal())) return false;
  // A quit signal sent to the whole process group (a service manager stopping
  // the run, kill -- -PGID) ends the routine and reaches this process at the
  // same moment: the routine's end may be seen before the signal thread has
  // taken this process's copy. It gets half a second before the end counts
  // as a crash.
  const timespec step{0, 5'000'000};
  for (int i = 0; i < 100; ++i) {
    nanosleep(&step, nullptr);
    if (quitting()) return true;
  }
  return false;
}

void RootInstaller::runInstallRoutine() {
  // Root writes and records only where root alone can change things.
  if (::geteuid() == 0 && dir.isSet() && !checkInstallTarget(dir.getValue())) {
    setExitCode(exit_code::kFailure);
    return;
  }
  if (!launchInstallRoutine() && exitCode() == exit_code::kSuccess) setExitCode(exit_code::kFailure);
}

bool RootInstaller::launchInstallRoutine() {
  std::vector<std::string> switches;
  appendTo(switches);
  const std::vector<std::string> accounts =
      accountArguments(productIdentity_.kind, accounts_, givenAccounts(), AccountsFor::Routine);
  // The elevated run starts the routine in its own package directory.
  const ToolCommand routine = routineCommand(packageDir, reinvoked_ ? packageDirHandle_.fd() : -1, switches,
                                             accounts, routineArguments_.forRoutine());

  banner("=== " + std::string(installerText("Calling installation routine")) + " ===\n\n");
  std::cout << std::flush;
  proc::PipedChild& child = tools().start(routine);
  const bool succeeded = child.wait();

  const RoutineOutcome outcome = routineOutcome(child.exitInfo(), quitBehind(child.exitInfo()));
  banner("\n=== " + outcome.text + " ===\n\n");
  if (outcome.exitCode) setExitCode(*outcome.exitCode);
  if (outcome.supportHint) printSupportHint();
  return succeeded;
}

}  // namespace zuv
