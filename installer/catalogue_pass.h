// catalogue_pass.h - the installer's catalogues, which travel in its archive.
//
// Before the installer can translate anything, a first run extracts the
// catalogues into a fresh /tmp/zuvi18n.XXXXXX and runs the whole program a
// second time with ZUV_I18N_DIR naming that directory; it then removes the
// directory and ends with the second run's code. A run started with
// ZUV_I18N_DIR (the second run, or a user's choice) only binds the
// "installer" domain; root ignores a directory its caller could have planted
// and extracts its own. Catalogues that cannot be extracted cost only the
// translations: the run goes on in English, with a warning.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/zuv_pal.h"
#include "installer/archive_feed.h"
#include "installer/tool_runner.h"

namespace zuv {

class CataloguePass {
 public:
  /// `cataloguePath`: the archive member holding the catalogues, empty when
  /// there are none (the pass then does nothing). `catalogueSize`: the bytes
  /// of the archive to feed for them (its leading gzip member, a complete
  /// gzip-compressed tar of the catalogues alone).
  CataloguePass(ZuvPal& pal, ToolRunner& runner, ArchiveFeed& archive, std::size_t catalogueSize,
                std::string cataloguePath);

  /// Binds the catalogues or runs the program (`argc`, `argv` as this
  /// process got them) again with them. Returns the code this process is to
  /// end with (the second run's, 255 for a signal; 3 after a quit before it
  /// started), or nothing when this process goes on, translated or in English.
  std::optional<int> run(int argc, char** argv);

  /// Extracts the catalogues into `dir` with tar; false when tar is missing
  /// or fails. Errors of starting or feeding tar are thrown.
  bool extractInto(const std::string& dir);

 private:
  std::optional<int> runWithCatalogues(int argc, char** argv, bool& secondRun);
  /// A quit request was received; marks the process quitting.
  bool quitReceived();

  ZuvPal& pal_;
  ToolRunner& runner_;
  ArchiveFeed& archive_;
  std::size_t catalogueSize_;
  std::string cataloguePath_;
};

}  // namespace zuv
