// root_installer.h - the installer: its switches, state and run sequence.
//
// Construction runs the catalogue pass first (TarInstaller), which may end
// the process with the code of a second run that has the catalogues. The run
// sequence (run_sequence.cpp, which lists every step in order) then prints
// the title, resolves the accounts, finds the attached configuration,
// verifies, checks the distribution, unpacks, installs (or elevates) and
// cleans up. Every step prints its own failure; the sequence maps failures
// to exit code 2. Exceptions escape to main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/installer_switches.h"
#include "installer/routine_arguments.h"
#include "installer/tar_installer.h"
#include "product/product_identity.h"

struct Elf;

namespace zuv {

/// The configuration attached as ELF section "zuv"; null data when there is none.
struct Attachment {
  const void* data = nullptr;
  std::size_t size = 0;
};

class RootInstaller : public TarInstaller, public InstallerSwitches {
 public:
  RootInstaller(int argc, char** argv);
  ~RootInstaller() override;

 protected:
  void addClArgs() override;
  std::string programDescription() const override;
  std::string versionText() const override;
  /// PrivilegeApp's parsing, then the checks that need several switches:
  /// --json only with --info. A rejected command line is reported as the
  /// parser reports its own errors, with exit code 1, and nothing runs.
  void parseCommandLine() override;
  void run() override;
  void reinvocationArguments(std::vector<std::string>& arguments) override;

 private:
  struct ElfDeleter {
    void operator()(Elf* elf) const;
  };

  void printTitle() const;
  /// The run sequence from the attachment lookup on, in the base directory.
  void runFromBase();
  /// The run sequence, whose steps may fail by an exception.
  void runSteps();
  /// The elevated run: verifies and unpacks its own archive privately, runs
  /// the install routine from there and removes it.
  void runElevatedSteps();
  /// Whether a quit request stands behind the routine's end: one already seen,
  /// or one that follows within a moment a routine ended by a quit signal.
  bool quitBehind(const proc::ExitInfo& routineEnd);
  /// "Temporary installation data will remain in ..." for workDir.
  void printKept() const;
  /// After a quit request: reports it once and removes what the run created.
  void finishAborted();
  /// Records a failed step: exit code 2, unless a quit request set its own.
  void stepFailed();
  bool setup();
  /// In a root run on behalf of another account: refuses an --unpack or
  /// --tempdir that the account could not write to itself (caller_place.h).
  bool checkCallerPlaces();
  void findAttachment();
  void printInfo() const;
  /// --info --json: the same facts as one JSON object, nothing else on standard output.
  void printInfoJson() const;
  /// Standard output carries nothing but the JSON information.
  bool jsonOnly() const { return info_.isSet() && json_.isSet(); }
  bool checkDistribution() const;
  bool askUnsupported();
  void elevate();
  void runInstallRoutine();
  bool launchInstallRoutine();
  void printSupportHint() const;
  UnpackOptions unpackOptions() const;

  TCLAP::SwitchArg info_;
  PathValueArg unpack_;
  PathValueArg tempdir_;
  TCLAP::SwitchArg keep_;
  TCLAP::SwitchArg verify_;
  TCLAP::SwitchArg noverify_;
  RoutineArguments routineArguments_;
  TCLAP::SwitchArg json_;

  /// The directory the run sequence works in.
  static constexpr const char* kDirStackBase = "/tmp";

  bool reinvoked_ = false;
  /// The command line was rejected after parsing; the run does nothing.
  bool rejected_ = false;
  /// The install routine (or the elevated run) succeeded; a later quit only cuts the clean-up short.
  bool installed_ = false;
  /// Root's rights on behalf of another account (su, sudo): a directory the
  /// user named and the run made goes again when the run fails.
  bool onBehalfOfAnother_ = false;
  std::unique_ptr<Elf, ElfDeleter> elfHandle_;
  Accounts accounts_;
  Attachment attachment_;
  ProductIdentity productIdentity_;
};

}  // namespace zuv
