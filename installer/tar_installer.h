// tar_installer.h - the contained archive and the steps that handle it.
//
// TarInstaller's construction runs the catalogue pass (catalogue_pass.h),
// which may end the process with the code of a second run. Its steps drive
// sha256sum, tar and rm through the program's tool runner (tools()), each
// start a fresh command, always feeding the archive through the tool's
// standard input (archive_feed.h). The steps print their own messages and
// return false on failure; unexpected errors (pipes, fork) are thrown as
// Exception.
#pragma once

#include <optional>
#include <string>

#include "app/console/interruptible_input.h"
#include "installer/archive_feed.h"
#include "installer/chosen_directory.h"
#include "installer/privilege_app.h"
#include "installer/work_dir.h"
#include "pal/fs/file.h"

namespace zuv {

class ProductIdentity;
class ProgressStep;

/// Where and how `unpack` works; the values come from the command line.
struct UnpackOptions {
  std::string unpackDir;  ///< --unpack (already absolute), or empty
  std::string tempDir;    ///< --tempdir (already absolute), or empty
  bool verbose = false;
  bool compatibility = false;
  bool keep = false;      ///< --keep: a failed unpack leaves even a directory of our own
  /// A failed unpack removes the named directory too when the run made it.
  bool removeNamedOnFailure = false;
};

class TarInstaller : public PrivilegeApp {
 public:
  /// `catalogueSize`: the length of the archive's leading gzip member, a
  /// complete gzip-compressed tar of the catalogues alone; 0 when the archive
  /// has none (the catalogue pass then reads the whole archive).
  /// `cataloguePath`: the archive member that holds the catalogues; empty
  /// when the archive has none, and the catalogue pass is skipped.
  TarInstaller(int argc, char** argv, const unsigned char* tarData, std::size_t tarSize,
               std::size_t catalogueSize, std::string cataloguePath);

  /// Records exit code 3 and the quit, stops the running tool (with its
  /// descendants, unless it is an installer run that stops its own) and ends
  /// a question that waits for input; the run sequence then fails its
  /// current step, starts no other and the process ends by the signal.
  void quitRequested() override;

  std::size_t tarSize() const { return archive_.size(); }

 protected:
  /// Checks the archive against the recorded digest with sha256sum; `silent`:
  /// nothing is shown unless the check fails.
  bool verify(bool verbose, const unsigned char* recordedHash, bool silent = false);
  /// Unpacks into a new or empty directory and writes install/zuv.info.
  bool unpack(const UnpackOptions& options, const ProductIdentity& identity);
  /// The elevated run's unpack: silently, into a new directory of its own
  /// (mode 0700) below the --tempdir directory when no one but root can
  /// change it or any directory above it, else below /tmp. Refuses, with a
  /// message that says what would help, a place that will not do.
  bool unpackPrivately(const UnpackOptions& options, const ProductIdentity& identity);
  /// Removes workDir with rm -rf.
  bool cleanUp(bool verbose);

  /// True once a quit was requested: no further step starts.
  bool quitting() { return pal().isQuitting() || pal().receivedQuit() != 0; }
  /// What removing the run's data removes: workDir when the run made it,
  /// else (a directory the user named, which stays) the package directory.
  const std::string& runDataPath() const;

  /// Standard input for questions; a quit request interrupts it.
  InterruptibleInput input;
  /// True once unpack() has succeeded.
  bool unpacked = false;
  /// The directory that receives the unpacked archive.
  WorkDir workDir;
  std::string packageDir;
  /// The unpacked package directory, held once unpack() has succeeded.
  fs::File packageDirHandle_;

 private:
  /// Feeds the whole archive to the standard input of `tool` (started with
  /// proc::StdinPipe); `step` shows how much of it the tool has got.
  void feedArchive(proc::PipedChild& tool, ProgressStep& step);
  /// Whether tar understands --warning=no-timestamp; asks tar once, on first use.
  bool tarSupportsNoTimestampWarning(const ToolCommand& tar);
  /// Opens (or makes) the directory the user named as workDir and holds it.
  bool holdTargetDirectory(const UnpackOptions& options, DirectoryUse use, ProgressStep& step);
  /// Holds the one package directory and writes its install/zuv.info.
  bool preparePackageDir(const ProductIdentity& identity, ProgressStep& step);
  /// Removes a work directory of our own when unpacking did not succeed and,
  /// with `namedToo`, a named one that the run made.
  struct RemoveOnFailure {
    TarInstaller& installer;
    bool armed;
    bool namedToo = false;
    ~RemoveOnFailure();
  };
  bool extractInto(const UnpackOptions& options, const ProductIdentity& identity, ProgressStep& step);

  ArchiveFeed archive_;
  std::optional<bool> tarSupportsNoTimestampWarning_;
};

}  // namespace zuv
