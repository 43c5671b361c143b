// clean_up.cpp - removes the temporary installation data with rm -rf.
#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/tar_installer.h"
#include "installer/texts.h"

namespace zuv {

bool TarInstaller::cleanUp(bool verbose) {
  if (verbose) {
    StyleScope style(detailStyle);
    std::cout << "-- " << format(tr("cleaning up temporary installation data in %s"), workDir.c_str())
              << std::endl;
  }
  std::cout << tr("Cleaning up temporary files... ") << std::flush;
  resetTool();
  if (!toolChild.setProgram("rm")) {
    printFailed(false, false);
    StyleScope style(errorStyle);
    std::cerr << format(tr("Unable to find '%s' for deleting!"), "rm") << "\n";
    return false;
  }
  const std::string tool = toolChild.arguments()[0];
  if (verbose) {
    StyleScope style(detailStyle);
    std::cout << "\n-- " << format(tr("using '%s' for deleting"), tool.c_str()) << "\n";
  }
  if (workDir.empty()) {
    printFailed(false, false);
    StyleScope style(errorStyle);
    std::cerr << tr("Refusing to delete empty path") << "\n";
    return false;
  }
  toolChild.arguments().insert(toolChild.arguments().end(), {"-rf", workDir});
  toolChild.start(0);
  if (toolChild.wait()) {
    printSucceeded(false, false);
    return true;
  }
  printFailed(false, false);
  StyleScope style(warningStyle);
  std::cerr << format(tr("Calling '%s' failed with '%d'"), tool.c_str(),
                      toolChild.exitInfo().exitCode())
            << "\n";
  return false;
}

}  // namespace zuv
