// kernel_config.cpp - the configuration search in /proc/config.gz and /boot.
#include "linuxinfo/kernel_config.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "linuxinfo/root_path.h"
#include "linuxinfo/text_fields.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/stream_file.h"
#include "pal/proc/piped_child.h"

namespace zuv {

namespace {

constexpr std::size_t kBlock = 4096;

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

// Step one: the kernel's compressed copy. Any failure means "not found here".
bool compressedConfigHas(const std::string& option, const std::string& root) {
  proc::PipedChild gunzip;
  try {
    const std::string path = rootedPath(root, "/proc/config.gz");
    if (!fs::exists(path, true)) return false;
    if (!gunzip.setProgram("gunzip")) return false;
    const std::string compressed = readBinary(path);
    std::string config;
    // Both texts may exceed a pipe's buffer: communicate() drains gunzip's
    // output while it still feeds the input.
    if (!gunzip.communicate(&compressed, &config, nullptr)) return false;
    std::istringstream text(config);
    return configTextHas(text, option);
  } catch (const Exception&) {
    stopQuietly(gunzip);
    return false;
  }
}

// Step two: the file installed for the running kernel release.
bool bootConfigHas(const std::string& option, const std::string& root) {
  struct utsname system;
  if (::uname(&system) != 0) return false;
  const std::string path = rootedPath(root, std::string("/boot/config-") + system.release);
  if (!fs::exists(path, true)) return false;
  std::ifstream file(path);
  return file.is_open() && configTextHas(file, option);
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
  return compressedConfigHas(option, root) || bootConfigHas(option, root);
}

bool kernelConfigHas(const std::string& option) { return kernelConfigHas(option, "/"); }

}  // namespace zuv
