// test_tree.h - fixture directory trees for the tests of this folder.
//
// Tests only. A TempTree is a scoped temporary directory (removed with
// everything in it, also after a failed assertion) that also holds the
// stand-in programs, symbolic links and message catalogues the tests here
// need. Set-up failures throw.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv::testing {

class TempTree : public ScopedTempDir {
 public:
  /// An executable shell stand-in at `relative` that exits 0; parents are created.
  void program(const std::string& relative) const { writeFile(relative, "#!/bin/sh\nexit 0\n", 0711); }

  /// A symbolic link at `relative` pointing to `target` (which need not exist); parents are created.
  void link(const std::string& relative, const std::string& target) const {
    const std::filesystem::path at = path(relative);
    std::filesystem::create_directories(at.parent_path());
    std::filesystem::create_symlink(target, at);
  }

  /// Compiles `entries` (msgid/msgstr pairs, behind a UTF-8 header) with msgfmt
  /// into i18n/xx/LC_MESSAGES/tuxinfo.mo for the test language "xx"; returns
  /// the i18n directory. Throws std::runtime_error when msgfmt fails.
  std::string tuxinfoCatalogue(const std::string& entries) const {
    const std::string source = writeFile(
        "catalogue.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entries);
    const std::string command = "msgfmt -o " + makeDir("i18n/xx/LC_MESSAGES") + "/tuxinfo.mo " + source;
    if (::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    return path("i18n");
  }
};

}  // namespace zuv::testing
