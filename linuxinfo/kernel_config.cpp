// kernel_config.cpp - the configuration search in /proc/config.gz and /boot.
#include "linuxinfo/kernel_config.h"

#include <errno.h>
#include <string.h>
#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "app/console/text_format.h"
#include "linuxinfo/root_path.h"
#include "linuxinfo/text_fields.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/stream_file.h"
#include "pal/proc/piped_child.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {

constexpr std::size_t kBlock = 4096;

/// What one source said: whether it could be read at all (and if not, why),
/// and whether it has the option.
struct SourceAnswer {
  bool readable = false;
  bool found = false;
  std::string whyUnreadable;
};

SourceAnswer unreadable(const std::string& path, const std::string& why) {
  return SourceAnswer{false, false, path + ": " + why};
}

SourceAnswer searched(std::istream& text, const std::string& option) {
  return SourceAnswer{true, configTextHas(text, option), ""};
}

std::string errnoText(int error) {
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);
}

std::string readBinary(const std::string& path) {
  fs::StreamFile file(path, fs::Access::Read);
  std::string content;
  char block[kBlock];
  while (const std::size_t got = file.read(block, sizeof block)) content.append(block, got);
  return content;
}

// Ends a gunzip that a failure left behind. Its output pipe is closed first:
// a gunzip blocked writing into it could not end otherwise.
void stopQuietly(proc::PipedChild& gunzip) {
  if (!gunzip.isPresent()) return;
  try {
    gunzip.stdoutReader().close();
    gunzip.wait();
  } catch (const Exception&) {
  }
}

// Step one: the kernel's compressed copy. No failure leaves this step.
SourceAnswer compressedConfig(const std::string& option, const std::string& root) {
  const std::string path = rootedPath(root, "/proc/config.gz");
  proc::PipedChild gunzip;
  try {
    if (!fs::exists(path, true)) return unreadable(path, errnoText(ENOENT));
    if (!gunzip.setProgram("gunzip")) return unreadable(path, tuxinfoText("'gunzip' was not found"));
    const std::string compressed = readBinary(path);
    std::string config;
    // Both texts may exceed a pipe's buffer: communicate() drains gunzip's
    // output while it still feeds the input.
    if (!gunzip.communicate(&compressed, &config, nullptr))
      return unreadable(path, format(tuxinfoText("gunzip failed (%d)"), gunzip.exitInfo().exitCode()));
    std::istringstream text(config);
    return searched(text, option);
  } catch (const Exception& e) {
    stopQuietly(gunzip);
    return unreadable(path, e.what());
  }
}

// Step two: the file installed for the running kernel release. Only the
// existence test may throw.
SourceAnswer bootConfig(const std::string& option, const std::string& root) {
  struct utsname system;
  if (::uname(&system) != 0) return unreadable("uname", errnoText(errno));
  const std::string path = rootedPath(root, std::string("/boot/config-") + system.release);
  if (!fs::exists(path, true)) return unreadable(path, errnoText(ENOENT));
  std::ifstream file(path);
  if (!file.is_open()) return unreadable(path, errnoText(errno));
  return searched(file, option);
}

}  // namespace

bool configTextHas(std::istream& config, const std::string& option) {
  bool found = false;
  forEachKeyValue(config, [&](const std::string& name, const std::string& value) {
    found = name == option && (value == "y" || value == "m");
    return !found;
  });
  return found;
}

bool kernelConfigHas(const std::string& option, const std::string& root) {
  return compressedConfig(option, root).found || bootConfig(option, root).found;
}

bool kernelConfigHas(const std::string& option) { return kernelConfigHas(option, "/"); }

bool kernelConfigOptionSet(const std::string& option, const std::string& root) {
  const SourceAnswer compressed = compressedConfig(option, root);
  if (compressed.found) return true;
  const SourceAnswer boot = bootConfig(option, root);
  if (compressed.readable || boot.readable) return boot.found;
  throw RuntimeError(std::string(tuxinfoText("No kernel configuration could be read")) + ": " +
                     compressed.whyUnreadable + "; " + boot.whyUnreadable);
}

}  // namespace zuv
