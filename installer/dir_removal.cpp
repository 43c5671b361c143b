// dir_removal.cpp - removal in this process, with rm as the fallback.
#include "installer/dir_removal.h"

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/tool_runner.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/text_domains.h"

namespace zuv {

bool removeDirQuietly(const std::string& directory) {
  try {
    // An empty directory needs no descriptor, which may be what ran out.
    try {
      fs::removeDir(directory);
    } catch (const Exception&) {
      fs::removeTree(directory);
    }
    return true;
  } catch (const Exception& e) {
    // Walking the tree takes a descriptor per level; rm with the streams
    // inherited takes none of ours.
    if (std::optional<ToolCommand> rm = findTool("rm")) {
      rm->arguments.insert(rm->arguments.end(), {"-rf", "--", directory});
      if (ToolRunner::runPastQuit(*rm)) return true;
    }
    StyleScope style(errorStyle);
    std::cerr << format(installerText("Couldn't delete tmp dir %s"), directory.c_str()) << "\n" << e.what() << "\n";
    return false;
  }
}

}  // namespace zuv
