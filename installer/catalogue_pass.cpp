// catalogue_pass.cpp - catalogues from the archive, and the second run that uses them.
#include "installer/catalogue_pass.h"

#include <errno.h>
#include <unistd.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "installer/dir_removal.h"
#include "installer/exit_codes.h"
#include "pal/error.h"
#include "pal/fs/locations.h"
#include "pal/proc/environment.h"
#include "pal/text_domains.h"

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
  ~CatalogueDir() { removeDirQuietly(path_); }
  CatalogueDir(const CatalogueDir&) = delete;
  CatalogueDir& operator=(const CatalogueDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The quit handler of the pass, which runs before the installer object is
/// complete: it stops the running tool (tar, or the second run).
class PassQuit : public IQuitHandler {
 public:
  PassQuit(ZuvPal& pal, ToolRunner& runner) : pal_(pal), runner_(runner) {}
  void quitRequested() override {
    pal_.setQuitting();
    runner_.stop();
  }

 private:
  ZuvPal& pal_;
  ToolRunner& runner_;
};
}  // namespace

CataloguePass::CataloguePass(ZuvPal& pal, ToolRunner& runner, ArchiveFeed& archive,
                             std::size_t catalogueSize, std::string cataloguePath)
    : pal_(pal),
      runner_(runner),
      archive_(archive),
      catalogueSize_(catalogueSize > 0 && catalogueSize <= archive.size() ? catalogueSize : archive.size()),
      cataloguePath_(std::move(cataloguePath)) {}

bool CataloguePass::quitReceived() {
  if (pal_.isQuitting()) return true;
  if (pal_.receivedQuit() == 0) return false;
  pal_.setQuitting();
  return true;
}

std::optional<int> CataloguePass::run(int argc, char** argv) {
  std::string given;
  const bool isGiven = proc::getEnv("ZUV_I18N_DIR", given);
  // Root does not take catalogues that its caller could have planted (the
  // text domains refuse such a directory): it extracts its own, as a first
  // run does.
  const bool refusedByRoot = ::geteuid() == 0 && !given.empty() && translationsDir().empty();
  if (isGiven && !refusedByRoot) {
    bindTextDomain(domain::kInstaller, true);
    return std::nullopt;
  }
  // An archive without catalogues: English, without a tar run or a word.
  if (cataloguePath_.empty()) return std::nullopt;
  PassQuit stopper(pal_, runner_);
  QuitHandlerScope asQuitHandler(pal_, stopper);
  bool secondRun = false;
  std::optional<int> code;
  try {
    code = runWithCatalogues(argc, argv, secondRun);
  } catch (const Exception&) {
    // Cut short by the quit (the catalogue directory is gone by now).
    if (!quitReceived()) throw;
  }
  if (quitReceived() && !secondRun) {
    StyleScope style(warningStyle);
    std::cerr << "installation was aborted" << std::endl;
    return exit_code::kAborted;
  }
  // A quit that reached the second run is reported there; this process then
  // ends by the signal it received.
  quitReceived();
  return code;
}

std::optional<int> CataloguePass::runWithCatalogues(int argc, char** argv, bool& secondRun) {
  std::optional<CatalogueDir> dir;
  try {
    dir.emplace();
    const bool extracted = extractInto(dir->path());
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
  // The running executable itself, whatever argument 0 says; the second run
  // gets argument 0 as this one received it.
  ToolCommand again;
  again.executable = "/proc/self/exe";
  again.arguments.assign(argv, argv + argc);
  if (again.arguments.empty()) again.arguments.emplace_back();
  again.stopsItsOwnDescendants = true;
  secondRun = true;
  proc::PipedChild& child = runner_.start(again);
  child.wait();
  return child.exitInfo().exitCode();
}

// Archives that our build packs begin with a gzip member that is a complete
// tar of the catalogues alone; only that member is fed, so tar neither reads
// nor decompresses the rest. (GNU tar's --occurrence would stop the extraction
// early, but tar still drains a pipe to its end.) Other archives are fed whole.
bool CataloguePass::extractInto(const std::string& dir) {
  std::optional<ToolCommand> tar = findTool("tar");
  if (!tar) return false;
  tar->workingDirectory = dir;
  tar->arguments.insert(tar->arguments.end(), {"xz", cataloguePath_, "--strip-components=2"});
  tar->streams = proc::StdinPipe;
  proc::PipedChild& child = runner_.start(*tar);
  try {
    archive_.feed(child, catalogueSize_);
  } catch (const Exception& e) {
    // tar has all it wanted and stopped reading: the end of its input is no error.
    if (child.wait() && closedPipe(e)) return true;
    throw;
  }
  return child.wait();
}

}  // namespace zuv
