// translations.cpp - catalogues from the archive, and the second run that uses them.
//
// The message catalogues travel inside the archive. A first run extracts them
// into a fresh directory, runs the whole program again with ZUV_I18N_DIR
// naming that directory, removes it and ends with the second run's code.
#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <optional>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/exit_codes.h"
#include "pal/error.h"
#include "installer/tar_installer.h"
#include "pal/text_domains.h"
#include "pal/fs/locations.h"
#include "pal/proc/environment.h"

namespace zuv {

namespace {
bool closedPipe(const Exception& e) {
  const auto* os = dynamic_cast<const OsError*>(&e);
  return os != nullptr && os->errorNumber() == EPIPE;
}

void warnEnglishOnly() {
  StyleScope style(warningStyle);
  std::cerr << "Couldn't setup foreign language support.\nInstallation will be in English.\n\n";
}

/// A fresh /tmp/zuvi18n.XXXXXX for the catalogues, removed when the object
/// goes, whichever way the first run leaves it. The removal runs in this
/// process: after a failure, starting a program may fail for the same reason.
class CatalogueDir {
 public:
  /// Throws FsError when the directory cannot be made.
  CatalogueDir() : path_("/tmp/zuvi18n.") { fs::makeTempDir(path_); }
  ~CatalogueDir() { TarInstaller::removeQuietly(path_); }
  CatalogueDir(const CatalogueDir&) = delete;
  CatalogueDir& operator=(const CatalogueDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The quit handler while the catalogues are prepared, before the installer
/// object is complete: it stops the tool child (tar, or the second run).
class PreparationQuit : public IQuitHandler {
 public:
  PreparationQuit(ZuvPal& pal, proc::Child& child) : pal_(pal), child_(child) {}
  void quitRequested() override {
    pal_.setQuitting();
    TarInstaller::terminateQuietly(child_, !secondRun);
  }
  /// Set while the child is the second run, which stops its own descendants.
  std::atomic<bool> secondRun{false};

 private:
  ZuvPal& pal_;
  proc::Child& child_;
};
}  // namespace

bool TarInstaller::quitReceived() {
  if (pal().isQuitting()) return true;
  if (pal().receivedQuit() == 0) return false;
  pal().setQuitting();
  return true;
}

void TarInstaller::prepareTranslations() {
  std::string given;
  const bool isGiven = proc::getEnv("ZUV_I18N_DIR", given);
  // Root does not take catalogues that its caller could have planted (see
  // adoptTranslationsDir): it extracts its own, as a first run does.
  const bool refusedByRoot = ::geteuid() == 0 && !given.empty() && translationsDir().empty();
  if (isGiven && !refusedByRoot) {
    bindTextDomain(domain::kInstaller, true);
    return;
  }
  // An archive without catalogues: English, without a tar run or a word.
  if (cataloguePath_.empty()) return;
  PreparationQuit stopper(pal(), toolChild);
  QuitHandlerScope asQuitHandler(pal(), stopper);
  std::optional<int> code;
  try {
    code = runWithCatalogues(stopper.secondRun);
  } catch (const Exception&) {
    // Cut short by the quit (the catalogue directory is gone by now).
    if (!quitReceived()) throw;
  }
  if (quitReceived() && !stopper.secondRun) {
    StyleScope style(warningStyle);
    std::cerr << "installation was aborted" << std::endl;
    pal().exitProcess(exit_code::kAborted);
  }
  // A quit that reached the second run is reported there; this process then
  // ends by the signal it received.
  quitReceived();
  if (code) pal().exitProcess(*code);
}

std::optional<int> TarInstaller::runWithCatalogues(std::atomic<bool>& secondRun) {
  std::optional<CatalogueDir> dir;
  try {
    dir.emplace();
    const bool extracted = extractTranslations(dir->path());
    if (quitReceived()) return std::nullopt;
    if (!extracted) {
      dir.reset();
      warnEnglishOnly();
      return std::nullopt;
    }
  } catch (const Exception& e) {
    if (quitReceived()) throw;
    std::cerr << e.what() << "\n";
    dir.reset();
    warnEnglishOnly();
    return std::nullopt;
  }
  proc::setEnv("ZUV_I18N_DIR", dir->path());
  resetTool();
  // The running executable itself, whatever argument 0 says; the second run
  // gets argument 0 as this one received it.
  toolChild.setExecutable("/proc/self/exe");
  toolChild.arguments().assign(argv(), argv() + argc());
  if (toolChild.arguments().empty()) toolChild.arguments().emplace_back();
  secondRun = true;
  startTool(0);
  toolChild.wait();
  return toolChild.exitInfo().exitCode();
}

// Archives that our build packs begin with a gzip member that is a complete
// tar of the catalogues alone; only that member is fed, so tar neither reads
// nor decompresses the rest. (GNU tar's --occurrence would stop the extraction
// early, but tar still drains a pipe to its end.) Other archives are fed whole.
bool TarInstaller::extractTranslations(const std::string& dir) {
  if (!findTar()) return false;
  toolChild.setWorkingDirectory(dir);
  toolChild.arguments().insert(toolChild.arguments().end(),
                               {"xz", cataloguePath_, "--strip-components=2"});
  try {
    feedArchive(0, catalogueSize_, nullptr);
  } catch (const Exception& e) {
    // A tar that never started (no process or descriptor left) has no end to
    // wait for; its error is the one to report.
    if (!toolChild.isPresent()) throw;
    // tar has all it wanted and stopped reading: the end of its input is no error.
    if (toolChild.wait() && closedPipe(e)) return true;
    throw;
  }
  return toolChild.wait();
}

}  // namespace zuv
