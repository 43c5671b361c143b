// translations.cpp - catalogues from the archive, and the second run that uses them.
//
// The message catalogues travel inside the archive. A first run extracts them
// into a fresh directory, runs the whole program again with ZUV_I18N_DIR
// naming that directory, removes it and ends with the second run's code.
#include <stdlib.h>
#include <signal.h>

#include <iostream>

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
constexpr const char* kI18nTemplate = "/tmp/zuvi18n.";

void warnEnglishOnly() {
  StyleScope style(warningStyle);
  std::cerr << "Couldn't setup foreign language support.\nInstallation will be in English.\n\n";
}
}  // namespace

void TarInstaller::prepareTranslations() {
  std::string given;
  if (proc::getEnv("ZUV_I18N_DIR", given)) {
    bindTextDomain(domain::kInstaller, true);
    return;
  }
  bool extracted = false;
  try {
    fs::makeTempDir(i18nDir_);
    extracted = extractTranslations();
  } catch (const Exception& e) {
    std::cerr << e.what() << "\n";
    if (i18nDir_ != kI18nTemplate) removeTranslations();
    warnEnglishOnly();
    return;
  }
  if (!extracted) {
    // Nothing of the half-extracted directory is of use any more.
    removeTranslations();
    warnEnglishOnly();
    return;
  }
  proc::setEnv("ZUV_I18N_DIR", i18nDir_);
  resetTool();
  toolChild.arguments().assign(argv(), argv() + argc());
  if (toolChild.arguments().empty()) toolChild.arguments().emplace_back();
  toolChild.start(0);
  toolChild.wait();
  if (!removeTranslations()) {
    StyleScope style(errorStyle);
    std::cerr << format(installerText("Couldn't delete tmp dir %s"), i18nDir_.c_str()) << "\n";
  }
  pal().exitProcess(toolChild.exitInfo().exitCode());
}

bool TarInstaller::extractTranslations() {
  if (!findTar()) return false;
  toolChild.setWorkingDirectory(i18nDir_);
  toolChild.arguments().insert(toolChild.arguments().end(),
                               {"xz", "zuvinst/i18n", "--strip-components=2"});
  try {
    feedArchive(0);
  } catch (const Exception&) {
    toolChild.wait();
    const proc::ExitInfo& info = toolChild.exitInfo();
    if (info.finished && info.signalled() && info.signal() == SIGINT) {
      StyleScope style(warningStyle);
      std::cerr << "installation was aborted" << std::endl;
      exit(exit_code::kAborted);
    }
    throw;
  }
  return toolChild.wait();
}

bool TarInstaller::removeTranslations() {
  proc::PipedChild remover;
  if (!remover.setProgram("rm")) return false;
  remover.arguments().insert(remover.arguments().end(), {"-r", i18nDir_});
  remover.start(0);
  return remover.wait();
}

}  // namespace zuv
