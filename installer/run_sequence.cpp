// run_sequence.cpp - the installer's run, in the order its steps happen.
//
// Before anything here runs, constructing the installer has
//   1. started the platform, chosen the language and bound the frame's text
//      domains (AppBase, PrivilegeApp: the Linux environment record and the
//      --su/--sudo switches);
//   2. run the catalogue pass (CataloguePass, in TarInstaller's
//      constructor): catalogues named by ZUV_I18N_DIR are bound; otherwise
//      they are extracted from the archive and the whole program runs a
//      second time with them, and this process ends with that run's code;
//   3. made the switches and the product identity (RootInstaller), after
//      which the frame parses the command line (parseCommandLine).
// Then run() below:
//   4. the title box (not in the elevated run), set-up (setup.cpp: accounts,
//      batch mode, absolute paths);
//   5. the first run, in /tmp: the attached configuration (attachment.cpp),
//      --info (info.cpp), verification (verify.cpp: sha256sum), the
//      distribution check and its question, unpacking (unpack.cpp: tar into
//      the WorkDir), then either elevation (elevate.cpp: the same program
//      through su or sudo) or the install routine (install_routine.cpp),
//      then --keep or the clean-up (clean_up.cpp: rm -rf);
//   6. or the elevated run: verification and unpacking of its own copy below
//      a root-only directory, the install routine, removal of that copy;
//   7. after a quit request, at whatever step: the abort report and the
//      removal of what the run made (finishAborted).
// Every tool starts through the program's ToolRunner; a step that fails
// prints its own message and the sequence records exit code 2.
#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "app/console/text_style.h"
#include "installer/dir_removal.h"
#include "installer/dir_stack.h"
#include "installer/exit_codes.h"
#include "installer/payload.h"
#include "installer/root_installer.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {

void RootInstaller::run() {
  if (rejected_) return;
  try {
    runSteps();
  } catch (const Exception&) {
    // A step that a quit request cut short may fail in any way; the quit is
    // what the user is told about.
    if (!quitting()) throw;
  }
  if (quitting()) finishAborted();
}

void RootInstaller::runSteps() {
  reinvoked_ = routineArguments_.marksReinvocation();
  // Standard output carries one JSON object and nothing else: no colour, even
  // a forced one, and no reset sequence at the end.
  if (jsonOnly()) setColourUse(false, coloursEnabled(std::cerr));
  if (!reinvoked_ && !jsonOnly()) printTitle();
  if (!setup()) {
    stepFailed();
    return;
  }
  if (reinvoked_) {
    runElevatedSteps();
    return;
  }
  DirStack dirs;
  DirStackLevel inBase(dirs, kDirStackBase);
  runFromBase();
  // The level returns to the start directory when it goes. That is a courtesy
  // to nobody in particular: the run's outcome stands when it fails.
}

void RootInstaller::runFromBase() {
  findAttachment();
  if (info_.isSet()) {
    if (json_.isSet())
      printInfoJson();
    else
      printInfo();
    return;
  }
  if (quitting()) return;
  if (!noverify_.isSet() && !verify(verbose.isSet(), payloadDigest())) {
    stepFailed();
    return;
  }
  if (verify_.isSet() || quitting()) return;
  if (!unpack_.isSet() && !checkDistribution() && !askUnsupported()) return;
  if (quitting()) return;
  UnpackOptions options = unpackOptions();
  options.keep = keep_.isSet();
  if (!unpack(options, productIdentity_)) {
    stepFailed();
    return;
  }
  if (unpack_.isSet() || quitting()) return;
  std::cout << "\n";
  if (needsElevation())
    elevate();
  else
    runInstallRoutine();
  // After a quit the run's own removal takes over.
  if (quitting()) return;
  installed_ = exitCode() == exit_code::kSuccess;
  if (keep_.isSet()) {
    printKept();
    return;
  }
  if (!cleanUp(verbose.isSet())) setExitCode(exit_code::kFailure);
}

void RootInstaller::runElevatedSteps() {
  // Whoever started this run, and from wherever: it installs only what its
  // own image carries, unpacked where no one but root can change it.
  if (!noverify_.isSet() && !verify(verbose.isSet(), payloadDigest(), true)) {
    stepFailed();
    return;
  }
  if (quitting()) return;
  UnpackOptions options = unpackOptions();
  options.unpackDir.clear();
  options.keep = keep_.isSet();
  if (!unpackPrivately(options, productIdentity_)) {
    stepFailed();
    return;
  }
  if (quitting()) return;
  runInstallRoutine();
  if (quitting()) return;
  if (keep_.isSet()) {
    printKept();
    return;
  }
  if (!workDir.remove()) setExitCode(exit_code::kFailure);
}

void RootInstaller::stepFailed() {
  if (!quitting()) setExitCode(exit_code::kFailure);
}

void RootInstaller::finishAborted() {
  setExitCode(exit_code::kAborted);
  pal().setQuitting();
  // The elevated run removes its own directory and leaves the report to the
  // run that started it.
  if (reinvoked_) {
    if (workDir.isOwnMade() && !keep_.isSet()) workDir.remove();
    return;
  }
  const bool ownsWorkDir = unpacked ? !unpack_.isSet() : workDir.isOwnMade() || workDir.isNamedMade();
  const bool removes = !workDir.path().empty() && ownsWorkDir && !keep_.isSet();
  StyleScope style(warningStyle);
  if (!installed_) {
    std::cerr << installerText("installation was aborted") << std::endl;
    if (removes) removeDirQuietly(runDataPath());
    return;
  }
  // The product is in place; only the clean-up was cut short.
  std::cerr << installerText("The product was installed, but the clean-up was interrupted.") << std::endl;
  if (removes && removeDirQuietly(runDataPath()))
    std::cerr << installerText("The temporary installation data was removed.") << std::endl;
  else
    std::cerr << format(installerText("Temporary installation data will remain in '%s'"), runDataPath().c_str())
              << std::endl;
}

void RootInstaller::printKept() const {
  std::cout << format(installerText("Temporary installation data will remain in '%s'"), workDir.path().c_str()) << "\n";
}

}  // namespace zuv
