// unpack.cpp - unpacks the archive with tar into a new or empty directory.
//
// The directory is opened once and held: tar is started in it through its
// descriptor, and the package directory, its install directory and the
// package information file are reached from there without resolving a path
// again.
#include <iostream>

#include "app/console/progress_step.h"
#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/chosen_directory.h"
#include "installer/payload.h"
#include "installer/tar_installer.h"
#include "installer/unpack_place.h"
#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/dir.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/held_dir.h"
#include "pal/fs/path.h"
#include "pal/text_domains.h"
#include "product/product_identity.h"

namespace zuv {

namespace {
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

/// The directory where a root run may make its own: one that only root can
/// change, along with every directory above it.
const fs::DirectoryTrust kRootOnly{0, std::nullopt};
}  // namespace

bool TarInstaller::holdTargetDirectory(const UnpackOptions& options, DirectoryUse use, ProgressStep& step) {
  const std::string alreadyUsed = format(installerText("The given path '%s' already contains data. "
                                                       "Refusing to unpack data into non-empty directory."),
                                         workDir.path().c_str());
  ChosenDirectory chosen;
  try {
    chosen = holdChosenDirectory(workDir.path(), use, effectiveOwner(), true);
  } catch (const Exception& e) {
    return step.fail(std::string(installerText("Error creating the temporary directory:")) + "\n" + e.what());
  }
  const bool accepted = chosen.verdict == DirectoryVerdict::Accepted;
  workDir.adopt(workDir.path(), accepted ? std::move(chosen.dir) : fs::File(), chosen.created);
  if (chosen.created && options.verbose)
    step.detail(format(installerText("creating directory '%s'"), workDir.path().c_str()));
  if (accepted) {
    // Locked before it is found empty: another installer that is unpacking
    // into it holds the lock, though it may not have written anything yet.
    if (workDir.lock() && workDir.isEmpty()) return true;
    return step.fail(alreadyUsed, warningStyle);
  }
  if (chosen.verdict == DirectoryVerdict::ChangeableAbove)
    return step.fail(format(installerText("The given path '%s' lies below '%s', which other users can change. "
                                          "Refusing to use it for installation data."),
                            workDir.path().c_str(), chosen.changeable.c_str()),
                     warningStyle);
  if (const char* refusal = refusalFor(chosen.verdict))
    return step.fail(format(refusal, workDir.path().c_str()), warningStyle);
  step.fail();
  // Intended: the working directory goes to standard output ahead of the message.
  StyleScope style(warningStyle);
  std::cout << fs::currentDir() << std::endl;
  std::cerr << format(installerText("The given path '%s' is already existing but not a directory"),
                      workDir.path().c_str())
            << "\n";
  return false;
}

bool TarInstaller::unpack(const UnpackOptions& options, const ProductIdentity& identity) {
  // Before anything is made: a place where tar would run out of space or the
  // install routine could not be started is refused with the way out.
  const bool installing = options.unpackDir.empty();
  const std::string place =
      !installing ? options.unpackDir : !options.tempDir.empty() ? options.tempDir : "/tmp";
  if (!checkUnpackPlace(place, {payloadUnpackedSize(), installing, installing ? "--tempdir" : "--unpack"}))
    return false;
  workDir.name(fs::stripTrailingSlashes(installing ? options.tempDir : options.unpackDir));
  if (workDir.path().empty()) {
    const DirectoryOwner owner = effectiveOwner();
    fs::HeldDirectory tmp = fs::openHeldDirectory("/tmp", {owner.uid, owner.privateGroup}, false);
    if (!tmp.changeable.empty()) throwFsError(FsOp::Other, tmp.changeable, EPERM);
    workDir.makeBelow("/tmp", tmp.dir);
  }
  // A directory of our own is of no use after a failure; one the user named
  // keeps what tar wrote, for inspection.
  RemoveOnFailure removeOnFailure{*this, workDir.isOwnMade() && !options.keep,
                                  options.removeNamedOnFailure && !options.keep};

  if (options.verbose)
    printDetail(format(installerText("extracting temporary installation data into '%s'"), workDir.path().c_str()),
                true);
  ProgressStep step(installerText("Unpacking installation data... "));
  const DirectoryUse use = installing ? DirectoryUse::Temporary : DirectoryUse::Unpack;
  if (!workDir.isHeld() && !holdTargetDirectory(options, use, step)) return false;
  unpacked = extractInto(options, identity, step);
  return unpacked;
}

bool TarInstaller::unpackPrivately(const UnpackOptions& options, const ProductIdentity& identity) {
  // Only below a directory that no one but root can change: whoever started
  // this run can then neither read ahead nor rewrite what root will execute.
  std::string parentPath = "/tmp";
  fs::HeldDirectory parent;
  if (!options.tempDir.empty()) {
    try {
      parent = fs::openHeldDirectory(fs::stripTrailingSlashes(options.tempDir), kRootOnly, false, false);
      if (parent.changeable.empty() && !parent.finalLink) parentPath = fs::stripTrailingSlashes(options.tempDir);
    } catch (const Exception&) {
      // Missing or unusable: /tmp serves.
    }
  }
  if (parentPath == "/tmp") parent = fs::openHeldDirectory(parentPath, kRootOnly, false);
  if (!parent.changeable.empty() || !parent.dir.isOpen()) {
    StyleScope style(errorStyle);
    std::cerr << format(installerText("The directory '%s' can be changed by other users than root. Please "
                                      "choose a directory that only root can change with %s."),
                        (parent.changeable.empty() ? parentPath : parent.changeable).c_str(), "--tempdir")
              << "\n";
    return false;
  }
  if (!checkUnpackPlace(parentPath, {payloadUnpackedSize(), true, "--tempdir"})) return false;
  workDir.makeBelow(parentPath, parent.dir);
  RemoveOnFailure removeOnFailure{*this, !options.keep};
  ProgressStep step = ProgressStep::silent(installerText("Unpacking installation data... "));
  unpacked = extractInto(options, identity, step);
  return unpacked;
}

TarInstaller::RemoveOnFailure::~RemoveOnFailure() {
  if (installer.unpacked) return;
  if (armed || (namedToo && installer.workDir.isNamedMade())) installer.workDir.remove();
}

bool TarInstaller::extractInto(const UnpackOptions& options, const ProductIdentity& identity,
                               ProgressStep& step) {
  std::optional<ToolCommand> tar = findTool("tar");
  if (!tar) return step.fail(format(installerText("Unable to find the '%s' utility"), "tar"));
  const bool quietTimestamps = !options.compatibility && tarSupportsNoTimestampWarning(*tar);
  const std::string tool = tar->program();
  if (options.verbose)
    step.detail(format(installerText("using '%s' for unpacking installation data"), tool.c_str()));

  tar->workingDirectory = workDir.path();
  tar->workingDirectoryFd = workDir.handle().fd();
  tar->arguments.push_back("xz");
  if (quietTimestamps) tar->arguments.push_back("--warning=no-timestamp");
  tar->streams = proc::StdinPipe;
  proc::PipedChild& child = tools().start(*tar);
  try {
    feedArchive(child, step);
  } catch (const Exception& e) {
    // Reported, then tar is still waited for: its own end is the step's result.
    step.fail(format(installerText("Error writing contained tar data to '%s':"), tool.c_str()) + "\n" +
              e.what());
  }
  if (!child.wait())
    return step.fail(format(installerText("Error unpacking the contained tarball. '%s' exited with '%d'."),
                            tool.c_str(), child.exitInfo().exitCode()));

  fs::Dir entries;
  entries.open(workDir.handle().fd(), workDir.path());
  std::string entry;
  while (entries.next()) {
    if (!entry.empty())
      return step.fail(format(installerText("More than one directory entries in %s."), workDir.path().c_str()));
    entry = entries.name();
  }
  if (entry.empty())
    return step.fail(format(installerText("Error unpacking the contained tarball. '%s' extracted nothing into %s."),
                            tool.c_str(), workDir.path().c_str()));
  packageDir = workDir.path() + "/" + entry;
  if (!preparePackageDir(identity, step)) return false;
  step.succeed();
  return true;
}

bool TarInstaller::preparePackageDir(const ProductIdentity& identity, ProgressStep& step) {
  const std::string installDir = packageDir + "/install";
  const char* notADirectory =
      installerText("'%s' is not a directory. Refusing to use the unpacked installation data.");
  try {
    packageDirHandle_ = fs::openSubdirectory(workDir.handle(), fs::baseName(packageDir), workDir.path());
  } catch (const FsError& e) {
    if (e.errorNumber() != ENOTDIR) throw;
    return step.fail(format(notADirectory, packageDir.c_str()));
  }
  fs::File install;
  try {
    install = fs::openSubdirectory(packageDirHandle_, "install", packageDir, true);
  } catch (const FsError& e) {
    if (e.errorNumber() != ENOTDIR) throw;
    return step.fail(format(notADirectory, installDir.c_str()));
  }
  // Whatever stands at the name already (a file, a link, a FIFO) is replaced,
  // never followed or written through.
  fs::replaceFileAt(install, "zuv.info", identity.packageInfoText(), installDir);
  return true;
}

}  // namespace zuv
