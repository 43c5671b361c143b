// clean_up.cpp - removes the temporary installation data with rm -rf.
#include <iostream>

#include "app/console/progress_step.h"
#include "app/console/text_format.h"
#include "installer/tar_installer.h"
#include "pal/text_domains.h"

namespace zuv {

bool TarInstaller::cleanUp(bool verbose) {
  if (verbose)
    printDetail(format(installerText("cleaning up temporary installation data in %s"), workDir.path().c_str()));
  ProgressStep step(installerText("Cleaning up temporary files... "));
  std::optional<ToolCommand> rm = findTool("rm");
  if (!rm) return step.fail(format(installerText("Unable to find '%s' for deleting!"), "rm"));
  const std::string tool = rm->program();
  if (verbose) step.detail(format(installerText("using '%s' for deleting"), tool.c_str()));
  if (workDir.path().empty()) return step.fail(installerText("Refusing to delete empty path"));
  // A directory the user named stays (it may be a mount point); what the run
  // put into it goes.
  rm->arguments.insert(rm->arguments.end(), {"-rf", "--", runDataPath()});
  proc::PipedChild& child = tools().start(*rm);
  if (!child.wait()) {
    // A quit stopped rm: the run's own removal reports what became of the data.
    if (quitting()) return step.fail();
    return step.fail(format(installerText("Calling '%s' failed with '%d'"), tool.c_str(),
                            child.exitInfo().exitCode()),
                     warningStyle);
  }
  step.succeed();
  return true;
}

}  // namespace zuv
