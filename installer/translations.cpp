// translations.cpp - catalogues from the archive, and the second run that uses them.
//
// The message catalogues travel inside the archive. A first run extracts them
// into a fresh directory, runs the whole program again with ZUV_I18N_DIR
// naming that directory, removes it and ends with the second run's code.
#include <errno.h>
#include <stdlib.h>
#include <signal.h>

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
#include "pal/proc/piped_child.h"

namespace zuv {

namespace {
/// Thrown when tar was interrupted by SIGINT while extracting the catalogues.
struct ExtractionInterrupted {};

bool closedPipe(const Exception& e) {
  const auto* os = dynamic_cast<const OsError*>(&e);
  return os != nullptr && os->errorNumber() == EPIPE;
}

void warnEnglishOnly() {
  StyleScope style(warningStyle);
  std::cerr << "Couldn't setup foreign language support.\nInstallation will be in English.\n\n";
}

bool removeDirectory(const std::string& dir) {
  proc::PipedChild remover;
  if (!remover.setProgram("rm")) return false;
  remover.arguments().insert(remover.arguments().end(), {"-r", "--", dir});
  remover.start(0);
  return remover.wait();
}

/// A fresh /tmp/zuvi18n.XXXXXX for the catalogues, removed with rm -r when
/// the object goes, whichever way the first run leaves it.
class CatalogueDir {
 public:
  /// Throws FsError when the directory cannot be made.
  CatalogueDir() : path_("/tmp/zuvi18n.") { fs::makeTempDir(path_); }
  ~CatalogueDir() {
    try {
      if (removeDirectory(path_)) return;
    } catch (const Exception& e) {
      std::cerr << e.what() << "\n";
    }
    StyleScope style(errorStyle);
    std::cerr << format(installerText("Couldn't delete tmp dir %s"), path_.c_str()) << "\n";
  }
  CatalogueDir(const CatalogueDir&) = delete;
  CatalogueDir& operator=(const CatalogueDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
}  // namespace

void TarInstaller::prepareTranslations() {
  std::string given;
  if (proc::getEnv("ZUV_I18N_DIR", given)) {
    bindTextDomain(domain::kInstaller, true);
    return;
  }
  std::optional<int> code;
  try {
    code = runWithCatalogues();
  } catch (const ExtractionInterrupted&) {
    StyleScope style(warningStyle);
    std::cerr << "installation was aborted" << std::endl;
    exit(exit_code::kAborted);
  }
  if (code) pal().exitProcess(*code);
}

std::optional<int> TarInstaller::runWithCatalogues() {
  std::optional<CatalogueDir> dir;
  try {
    dir.emplace();
    if (!extractTranslations(dir->path())) {
      warnEnglishOnly();
      return std::nullopt;
    }
  } catch (const Exception& e) {
    std::cerr << e.what() << "\n";
    dir.reset();
    warnEnglishOnly();
    return std::nullopt;
  }
  proc::setEnv("ZUV_I18N_DIR", dir->path());
  resetTool();
  toolChild.arguments().assign(argv(), argv() + argc());
  if (toolChild.arguments().empty()) toolChild.arguments().emplace_back();
  toolChild.start(0);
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
                               {"xz", "zuvinst/i18n", "--strip-components=2"});
  try {
    feedArchive(0, catalogueSize_, nullptr);
  } catch (const Exception& e) {
    // tar has all it wanted and stopped reading: the end of its input is no error.
    if (toolChild.wait() && closedPipe(e)) return true;
    const proc::ExitInfo& info = toolChild.exitInfo();
    if (info.finished && info.signalled() && info.signal() == SIGINT) throw ExtractionInterrupted();
    throw;
  }
  return toolChild.wait();
}

}  // namespace zuv
