// tar_installer.cpp - the tool child, the archive feed and the tar probe.
#include "pal/error.h"
#include "installer/tar_installer.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <utility>

#include "app/console/progress_step.h"
#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "installer/exit_codes.h"
#include "pal/fs/fs_ops.h"
#include "pal/proc/process_info.h"
#include "pal/text_domains.h"
#include "pal/thread/send_signal.h"

namespace zuv {

namespace {
/// Releases the archive pages that the tool has already consumed, so that the
/// installer's memory does not grow with the payload. Only whole pages below
/// `written` are released; they hold archive bytes alone and were never
/// modified, so a later access reads them from the executable again.
class ConsumedPages {
 public:
  ConsumedPages(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  void release(std::size_t written) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data_);
    if (begin % page != 0) return;  // not laid out by our build step: keep everything
    std::size_t end = written - written % page;
    if (end - released_ < kBatch && written != size_) return;
    if (end > released_)
      madvise(const_cast<unsigned char*>(data_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
  }

 private:
  static constexpr std::size_t kBatch = 4u << 20;
  const unsigned char* data_;
  std::size_t size_;
  std::size_t released_ = 0;
};
}  // namespace

TarInstaller::TarInstaller(int argc, char** argv, const unsigned char* tarData, std::size_t tarSize,
                           std::size_t catalogueSize, std::string cataloguePath)
    : PrivilegeApp(argc, argv, true, Language::FromEnvironment),
      tarData_(tarData),
      tarSize_(tarSize),
      catalogueSize_(catalogueSize > 0 && catalogueSize <= tarSize ? catalogueSize : tarSize),
      cataloguePath_(std::move(cataloguePath)) {
  prepareTranslations();
}

bool TarInstaller::tarSupportsNoTimestampWarning() {
  // Asked when unpacking needs it rather than at start: runs that only
  // verify or inform are spared a tar process.
  if (!tarSupportsNoTimestampWarning_) tarSupportsNoTimestampWarning_ = probeTarWarningOption();
  return *tarSupportsNoTimestampWarning_;
}

void TarInstaller::quitRequested() {
  setExitCode(exit_code::kAborted);
  pal().setQuitting();
  terminateQuietly(toolChild, true);
  input.interrupt();
}

void TarInstaller::terminateQuietly(proc::Child& child, bool withDescendants) {
  const pid_t pid = child.pid();
  if (pid == -1) return;
  // Taken before the child is stopped: its children then lose their parent
  // and could no longer be found.
  std::vector<pid_t> descendants;
  try {
    if (withDescendants) descendants = proc::descendantsOf(pid);
  } catch (const Exception&) {
    // Without the table only the child itself is stopped.
  }
  try {
    child.terminate();
  } catch (const Exception&) {
    // The child may have ended meanwhile.
  }
  for (pid_t descendant : descendants) {
    try {
      terminateProcess(descendant);
    } catch (const Exception&) {
      // Ended meanwhile, or not ours to stop (an elevated run stops its own).
    }
  }
}

void TarInstaller::startTool(unsigned flags) {
  startUnlessQuitting([&] { toolChild.start(flags); });
}

bool TarInstaller::removeQuietly(const std::string& directory) {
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
    try {
      proc::PipedChild remover;
      if (remover.setProgram("rm")) {
        remover.arguments().insert(remover.arguments().end(), {"-rf", "--", directory});
        remover.start(0);
        if (remover.wait()) return true;
      }
    } catch (const Exception&) {
      // The first error is the one to report.
    }
    StyleScope style(errorStyle);
    std::cerr << format(installerText("Couldn't delete tmp dir %s"), directory.c_str()) << "\n" << e.what() << "\n";
    return false;
  }
}

bool TarInstaller::removeWorkDir() { return removeQuietly(workDir); }

const std::string& TarInstaller::runDataPath() const {
  return workDirCreated || namedDirCreated || packageDir.empty() ? workDir : packageDir;
}

void TarInstaller::resetTool() {
  toolChild.arguments().clear();
  toolChild.setCpuAffinity({});
  toolChild.setNewProcessGroup(false);
  toolChild.setWorkingDirectory("");
  toolChild.setWorkingDirectoryFd(-1);
  toolChild.setExecutable("");
}

void TarInstaller::feedArchive(int extraFlags, std::size_t length, ProgressStep* step) {
  if (!archiveFile_) archiveFile_ = fs::findImageSpan(tarData_, tarSize_);
  startTool(proc::StdinPipe | extraFlags);
  if (*archiveFile_) {
    toolChild.writeStdinFrom((*archiveFile_)->file, (*archiveFile_)->offset, length, [&](std::size_t written) {
      if (step) step->progress(written, length);
    });
  } else {
    ConsumedPages pages(tarData_, length);
    toolChild.writeStdin(tarData_, length, [&](std::size_t written) {
      pages.release(written);
      if (step) step->progress(written, length);
    });
  }
  toolChild.closeStdin();
}

bool TarInstaller::findTar() {
  resetTool();
  return toolChild.setProgram("tar");
}

bool TarInstaller::probeTarWarningOption() {
  if (!findTar()) return false;
  toolChild.arguments().push_back("--warning=no-xxx");
  std::string output;
  toolChild.communicate(nullptr, &output, &output);
  // A tar that knows --warning lists its keywords, "timestamp" among them,
  // when it rejects one it does not know.
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("timestamp") != std::string::npos) return true;
  return false;
}

}  // namespace zuv
