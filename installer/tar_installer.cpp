// tar_installer.cpp - construction, the quit handler and the archive feed.
#include "installer/tar_installer.h"

#include <utility>

#include "app/console/progress_step.h"
#include "installer/catalogue_pass.h"
#include "installer/exit_codes.h"
#include "installer/tar_probe.h"

namespace zuv {

TarInstaller::TarInstaller(int argc, char** argv, const unsigned char* tarData, std::size_t tarSize,
                           std::size_t catalogueSize, std::string cataloguePath)
    : PrivilegeApp(argc, argv, true, Language::FromEnvironment), archive_(tarData, tarSize) {
  CataloguePass catalogues(pal(), tools(), archive_, catalogueSize, std::move(cataloguePath));
  if (std::optional<int> code = catalogues.run(argc, argv)) pal().exitProcess(*code);
}

bool TarInstaller::tarSupportsNoTimestampWarning(const ToolCommand& tar) {
  // Asked when unpacking needs it rather than at start: runs that only
  // verify or inform are spared a tar process.
  if (!tarSupportsNoTimestampWarning_) tarSupportsNoTimestampWarning_ = tarKnowsTimestampWarning(tools(), tar);
  return *tarSupportsNoTimestampWarning_;
}

void TarInstaller::quitRequested() {
  setExitCode(exit_code::kAborted);
  pal().setQuitting();
  tools().stop();
  input.interrupt();
}

const std::string& TarInstaller::runDataPath() const {
  return workDir.isOwnMade() || workDir.isNamedMade() || packageDir.empty() ? workDir.path() : packageDir;
}

void TarInstaller::feedArchive(proc::PipedChild& tool, ProgressStep& step) {
  archive_.feed(tool, archive_.size(), [&](std::size_t written, std::size_t length) {
    step.progress(written, length);
  });
}

}  // namespace zuv
