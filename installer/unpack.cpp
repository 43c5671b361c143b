// unpack.cpp - unpacks the archive with tar into a new or empty directory.
#include <sys/stat.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "pal/error.h"
#include "installer/tar_installer.h"
#include "installer/texts.h"
#include "pal/fs/dir.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/locations.h"
#include "pal/fs/path.h"
#include "product/product_identity.h"

namespace zuv {

namespace {
void detail(const std::string& text) {
  StyleScope style(detailStyle);
  std::cout << "\n-- " << text << "\n";
}

bool isEmptyDirectory(const std::string& path) {
  fs::Dir dir;
  dir.open(path);
  return !dir.next();
}
}  // namespace

bool TarInstaller::checkTargetDirectory(bool verbose) {
  struct stat status;
  try {
    fs::statPath(workDir, status, true);
  } catch (const NoSuchFileError&) {
    if (verbose) detail(format(tr("creating directory '%s'"), workDir.c_str()));
    try {
      fs::makeDirs(workDir);
    } catch (const Exception& e) {
      printFailed(false, false);
      StyleScope style(errorStyle);
      std::cerr << tr("Error creating the temporary directory:") << "\n" << e.what() << std::endl;
      return false;
    }
    return true;
  }
  if (S_ISDIR(status.st_mode)) {
    if (isEmptyDirectory(workDir)) return true;
    printFailed(false, false);
    StyleScope style(warningStyle);
    std::cerr << format(tr("The given path '%s' already contains data. Refusing to unpack data "
                           "into non-empty directory."),
                        workDir.c_str())
              << "\n";
    return false;
  }
  printFailed(false, false);
  StyleScope style(warningStyle);
  std::cout << fs::currentDir() << std::endl;
  std::cerr << format(tr("The given path '%s' is already existing but not a directory"),
                      workDir.c_str())
            << "\n";
  return false;
}

bool TarInstaller::unpack(const UnpackOptions& options, const ProductIdentity& identity) {
  if (!options.unpackDir.empty()) {
    workDir = options.unpackDir;
    workDir = fs::stripTrailingSlashes(workDir);
  } else if (!options.tempDir.empty()) {
    // Not made absolute: a relative --tempdir lies below the run's directory, /tmp.
    workDir = options.tempDir;
    workDir = fs::stripTrailingSlashes(workDir);
  } else {
    workDir = "/tmp/zuv_install.";
    fs::makeTempDir(workDir);
  }
  if (options.verbose)
    detail(format(tr("extracting temporary installation data into '%s'"), workDir.c_str()));
  std::cout << tr("Unpacking installation data... ") << std::flush;
  if (!checkTargetDirectory(options.verbose)) return false;
  const bool quietTimestamps = !options.compatibility && tarSupportsNoTimestampWarning();
  if (!findTar(options.verbose, true)) return false;

  toolChild.setWorkingDirectory(workDir);
  toolChild.arguments().push_back("xz");
  if (quietTimestamps) toolChild.arguments().push_back("--warning=no-timestamp");
  const std::string tool = toolChild.arguments()[0];
  try {
    feedArchive(0);
  } catch (const Exception& e) {
    printFailed(false, false);
    StyleScope style(errorStyle);
    std::cerr << format(tr("Error writing contained tar data to '%s':"), tool.c_str()) << "\n"
              << e.what() << "\n";
  }
  if (!toolChild.wait()) {
    printFailed(false, false);
    StyleScope style(errorStyle);
    std::cerr << format(tr("Error unpacking the contained tarball. '%s' exited with '%d'."),
                        tool.c_str(), toolChild.exitInfo().exitCode())
              << "\n";
    return false;
  }

  fs::Dir entries;
  entries.open(workDir);
  std::string entry;
  while (entries.next()) {
    if (!entry.empty()) {
      printFailed(false, false);
      StyleScope style(errorStyle);
      std::cerr << format(tr("More than one directory entries in %s."), workDir.c_str())
                << std::endl;
      return false;
    }
    entry = entries.name();
  }
  packageDir = workDir + "/" + entry;
  const std::string installDir = packageDir + "/install";
  if (!fs::exists(installDir, true)) fs::makeDirs(installDir);
  identity.writePackageInfo(installDir + "/zuv.info");
  printSucceeded(false, false);
  return true;
}

}  // namespace zuv
