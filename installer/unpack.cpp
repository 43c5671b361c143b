// unpack.cpp - unpacks the archive with tar into a new or empty directory.
#include <iostream>

#include "app/console/progress_step.h"
#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/chosen_directory.h"
#include "pal/error.h"
#include "installer/payload.h"
#include "installer/tar_installer.h"
#include "pal/text_domains.h"
#include "installer/unpack_place.h"
#include "pal/fs/dir.h"
#include "pal/fs/file_attributes.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/locations.h"
#include "pal/fs/path.h"
#include "product/product_identity.h"

namespace zuv {

namespace {
bool isEmptyDirectory(const std::string& path) {
  fs::Dir dir;
  dir.open(path);
  return !dir.next();
}

/// The refusal for a directory that others could change or that is not the user's.
const char* refusalFor(DirectoryVerdict verdict) {
  switch (verdict) {
    case DirectoryVerdict::SymbolicLink:
      return installerText("The given path '%s' is a symbolic link. Refusing to use it for "
                           "temporary installation data.");
    case DirectoryVerdict::OtherOwner:
      return installerText(
          "The given path '%s' belongs to another user. Refusing to unpack data into it.");
    case DirectoryVerdict::OpenToOthers:
      return installerText("The given path '%s' can be written by other users. Refusing to use "
                           "it for temporary installation data.");
    default:
      return nullptr;
  }
}
}  // namespace

bool TarInstaller::checkTargetDirectory(bool verbose, DirectoryUse use, ProgressStep& step) {
  const std::string alreadyUsed = format(installerText("The given path '%s' already contains data. "
                                                       "Refusing to unpack data into non-empty directory."),
                                         workDir.c_str());
  const DirectoryVerdict verdict = checkChosenDirectory(workDir, use, effectiveOwner());
  if (verdict == DirectoryVerdict::Missing) {
    if (verbose) step.detail(format(installerText("creating directory '%s'"), workDir.c_str()));
    try {
      fs::makeDirs(workDir, fs::FileAttributes(0700));
    } catch (const FileExistsError&) {
      // Made by someone else meanwhile: checked like any existing directory,
      // and whoever locks it first unpacks into it.
      return checkTargetDirectory(false, use, step);
    } catch (const Exception& e) {
      return step.fail(std::string(installerText("Error creating the temporary directory:")) + "\n" + e.what());
    }
    return lockWorkDir() || step.fail(alreadyUsed, warningStyle);
  }
  if (verdict == DirectoryVerdict::Accepted) {
    // Locked before it is found empty: another installer that is unpacking
    // into it holds the lock, though it may not have written anything yet.
    if (lockWorkDir() && isEmptyDirectory(workDir)) return true;
    return step.fail(alreadyUsed, warningStyle);
  }
  if (const char* refusal = refusalFor(verdict))
    return step.fail(format(refusal, workDir.c_str()), warningStyle);
  step.fail();
  // Intended: the working directory goes to standard output ahead of the message.
  StyleScope style(warningStyle);
  std::cout << fs::currentDir() << std::endl;
  std::cerr << format(installerText("The given path '%s' is already existing but not a directory"),
                      workDir.c_str())
            << "\n";
  return false;
}

bool TarInstaller::lockWorkDir() {
  workDirHandle_.open(workDir, fs::Access::Read);
  workDirLock_.emplace(workDirHandle_);
  return workDirLock_->tryLockExclusive();
}

bool TarInstaller::unpack(const UnpackOptions& options, const ProductIdentity& identity) {
  // Before anything is made: a place where tar would run out of space or the
  // install routine could not be started is refused with the way out.
  const bool installing = options.unpackDir.empty();
  const std::string place =
      !installing ? options.unpackDir : !options.tempDir.empty() ? options.tempDir : "/tmp";
  if (!checkUnpackPlace(place, {payloadUnpackedSize(), installing, installing ? "--tempdir" : "--unpack"}))
    return false;
  workDirCreated = false;
  if (!options.unpackDir.empty()) {
    workDir = options.unpackDir;
    workDir = fs::stripTrailingSlashes(workDir);
  } else if (!options.tempDir.empty()) {
    workDir = options.tempDir;
    workDir = fs::stripTrailingSlashes(workDir);
  } else {
    workDir = "/tmp/zuv_install.";
    fs::makeTempDir(workDir);
    workDirCreated = true;
  }
  // A directory of our own is of no use after a failure; one the user named
  // keeps what tar wrote, for inspection.
  struct RemoveOnFailure {
    TarInstaller& installer;
    bool armed;
    ~RemoveOnFailure() {
      if (armed && !installer.unpacked) installer.removeWorkDir();
    }
  } removeOnFailure{*this, workDirCreated && !options.keep};

  if (options.verbose)
    printDetail(format(installerText("extracting temporary installation data into '%s'"), workDir.c_str()),
                true);
  ProgressStep step(installerText("Unpacking installation data... "));
  const DirectoryUse use = options.unpackDir.empty() ? DirectoryUse::Temporary : DirectoryUse::Unpack;
  if (!checkTargetDirectory(options.verbose, use, step)) return false;
  unpacked = extractInto(options, identity, step);
  return unpacked;
}

bool TarInstaller::extractInto(const UnpackOptions& options, const ProductIdentity& identity,
                               ProgressStep& step) {
  const bool quietTimestamps = !options.compatibility && tarSupportsNoTimestampWarning();
  if (!findTar()) return step.fail(format(installerText("Unable to find the '%s' utility"), "tar"));
  const std::string tool = toolChild.arguments()[0];
  if (options.verbose)
    step.detail(format(installerText("using '%s' for unpacking installation data"), tool.c_str()));

  toolChild.setWorkingDirectory(workDir);
  toolChild.arguments().push_back("xz");
  if (quietTimestamps) toolChild.arguments().push_back("--warning=no-timestamp");
  try {
    feedArchive(0, &step);
  } catch (const Exception& e) {
    // A tool that never started leaves nothing to wait for.
    if (!toolChild.isPresent()) throw;
    // Reported, then tar is still waited for: its own end is the step's result.
    step.fail(format(installerText("Error writing contained tar data to '%s':"), tool.c_str()) + "\n" +
              e.what());
  }
  if (!toolChild.wait())
    return step.fail(format(installerText("Error unpacking the contained tarball. '%s' exited with '%d'."),
                            tool.c_str(), toolChild.exitInfo().exitCode()));

  fs::Dir entries;
  entries.open(workDir);
  std::string entry;
  while (entries.next()) {
    if (!entry.empty())
      return step.fail(format(installerText("More than one directory entries in %s."), workDir.c_str()));
    entry = entries.name();
  }
  if (entry.empty())
    return step.fail(format(installerText("Error unpacking the contained tarball. '%s' extracted nothing into %s."),
                            tool.c_str(), workDir.c_str()));
  packageDir = workDir + "/" + entry;
  const std::string installDir = packageDir + "/install";
  if (!fs::exists(installDir, true)) fs::makeDirs(installDir);
  const std::string infoFile = installDir + "/zuv.info";
  try {
    identity.writePackageInfo(infoFile);
  } catch (const Exception&) {
    // Half a file would mislead the install routine more than none.
    try {
      fs::unlinkPath(infoFile);
    } catch (const Exception&) {
      // Never created: nothing to remove.
    }
    throw;
  }
  step.succeed();
  return true;
}

}  // namespace zuv
