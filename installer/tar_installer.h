// tar_installer.h - the contained archive and the tools that handle it.
//
// TarInstaller drives sha256sum, tar and rm through one child-process object,
// always feeding the archive through the tool's standard input. Its steps
// print their own messages and return false on failure; unexpected errors
// (pipes, fork) are thrown as Exception.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "app/console/interruptible_input.h"
#include "installer/chosen_directory.h"
#include "installer/privilege_app.h"
#include "pal/fs/file.h"
#include "pal/fs/image_span.h"
#include "pal/fs/lock.h"
#include "pal/proc/piped_child.h"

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

  /// Records exit code 3 and the quit, stops the running tool with its
  /// descendants and ends a question that waits for input; the run sequence
  /// then fails its current step, starts no other and the process ends by the
  /// signal.
  void quitRequested() override;

  /// Sends SIGTERM to `child` when it runs and, `withDescendants`, to the
  /// processes it started (found in the process table first, as they outlive
  /// their parent). A child that is an installer run itself stops its own
  /// descendants and is asked alone. Errors are swallowed.
  static void terminateQuietly(proc::Child& child, bool withDescendants = false);

  /// Removes `directory` and its contents in this process; false (reported on
  /// standard error) when that fails.
  static bool removeQuietly(const std::string& directory);

  const unsigned char* tarData() const { return tarData_; }
  std::size_t tarSize() const { return tarSize_; }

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
  /// Resets the tool child and sets its program to tar; false when tar is not on PATH.
  bool findTar();

  /// Starts the tool child with `flags`, unless a quit was requested: then
  /// RuntimeError "installation was aborted". A quit request cannot fall
  /// between the test and the start, so the quit handler sees the new child.
  void startTool(unsigned flags);
  /// True once a quit was requested: no further step starts.
  bool quitting() { return pal().isQuitting() || pal().receivedQuit() != 0; }
  /// Removes workDir and its contents in this process; false (reported on
  /// standard error) when that fails.
  bool removeWorkDir();
  /// What removing the run's data removes: workDir when the run made it,
  /// else (a directory the user named, which stays) the package directory.
  const std::string& runDataPath() const;

  /// Standard input for questions; a quit request interrupts it.
  InterruptibleInput input;
  /// True once unpack() has succeeded.
  bool unpacked = false;
  /// True when unpack() made workDir itself (not named by the user).
  bool workDirCreated = false;
  /// True when the directory the user named did not exist and unpack() made it.
  bool namedDirCreated = false;

  std::string workDir;
  std::string packageDir;
  /// The unpacked package directory, held once unpack() has succeeded.
  fs::File packageDirHandle_;
  proc::PipedChild toolChild;

 protected:
  /// Empties the tool child's arguments, affinity, process group and directory.
  void resetTool();

 private:
  /// Starts the tool with stdin on a pipe and writes the first `length` bytes
  /// of the archive to it (all of them by default); `step`, when given, shows
  /// how much of them the tool has got.
  void feedArchive(int extraFlags, ProgressStep* step) { feedArchive(extraFlags, tarSize_, step); }
  void feedArchive(int extraFlags, std::size_t length, ProgressStep* step);
  /// Whether tar understands --warning=no-timestamp; asks tar once, on first use.
  bool tarSupportsNoTimestampWarning();
  bool probeTarWarningOption();
  /// Binds "installer" when ZUV_I18N_DIR is set; otherwise extracts the
  /// catalogues and ends this process with the code of a second run that uses
  /// them, or warns and goes on in English when they cannot be extracted.
  void prepareTranslations();
  /// The second run's exit code (255 for a signal), or nothing when the
  /// catalogues could not be extracted or a quit came first. `secondRun` is
  /// set once the child is the second run. The catalogue directory is gone
  /// when this returns or throws.
  std::optional<int> runWithCatalogues(std::atomic<bool>& secondRun);
  /// Extracts the catalogues of the archive into `dir` with tar.
  bool extractTranslations(const std::string& dir);
  /// Opens (or makes) the directory the user named as workDir and holds it.
  bool holdTargetDirectory(const UnpackOptions& options, DirectoryUse use, ProgressStep& step);
  /// Makes a new zuv_install.XXXXXX below `parent` and holds it as workDir.
  void makeWorkDirBelow(const std::string& parentPath, const fs::File& parent);
  bool lockWorkDir();
  bool isEmptyWorkDir() const;
  /// Holds the one package directory and writes its install/zuv.info.
  bool preparePackageDir(const ProductIdentity& identity, ProgressStep& step);
  /// Removes a work directory of our own when unpacking did not succeed.
  struct RemoveOnFailure {
    TarInstaller& installer;
    bool armed;
    ~RemoveOnFailure();
  };
  /// A quit request was received (see ZuvPal::receivedQuit); marks the process quitting.
  bool quitReceived();
  bool extractInto(const UnpackOptions& options, const ProductIdentity& identity, ProgressStep& step);

  const unsigned char* tarData_;
  std::size_t tarSize_;
  std::size_t catalogueSize_;  ///< bytes the catalogue pass feeds: the catalogue member, else all
  std::string cataloguePath_;  ///< the catalogues' member in the archive, or empty
  /// The archive in the executable file, looked for on the first feed; read
  /// from there, it reaches the tool faster than from memory.
  std::optional<std::optional<fs::ImageSpan>> archiveFile_;
  std::optional<bool> tarSupportsNoTimestampWarning_;
  // Held for the run, so that no other installer unpacks into workDir too.
  fs::File workDirHandle_;
  std::optional<fs::Lock> workDirLock_;
};

}  // namespace zuv
