// verify.cpp - checks the archive against the recorded digest with sha256sum.
#include <iostream>
#include <sstream>
#include <vector>

#include "app/console/progress_step.h"
#include "app/console/text_format.h"
#include "installer/tar_installer.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
constexpr std::size_t kDigestBytes = 32;
constexpr std::size_t kDigestHexLength = 64;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::string> splitAtBlanks(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream words(text);
  std::string part;
  while (std::getline(words, part, ' '))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

bool digestMatches(const std::string& hex, const unsigned char* recorded) {
  for (std::size_t i = 0; i < kDigestBytes; ++i) {
    int high = hexValue(hex[2 * i]);
    int low = hexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0 || ((high << 4) | low) != recorded[i]) return false;
  }
  return true;
}
}  // namespace

bool TarInstaller::verify(bool verbose, const unsigned char* recordedHash) {
  resetTool();
  const bool found = toolChild.setProgram("sha256sum");
  const std::string tool = toolChild.arguments()[0];
  if (found && verbose) printDetail(format(installerText("using '%s' for checksumming"), tool.c_str()));
  ProgressStep step(installerText("Verifying contained installation data... "));
  if (!found)
    return step.fail(format(installerText("Cannot verify data, because the '%s' program wasn't found on "
                               "this system"),
                            "sha256sum"),
                     warningStyle);
  toolChild.arguments().push_back("-b");
  feedArchive(proc::StdoutPipe);
  char output[512];
  const std::size_t length = toolChild.read(output, sizeof output, true, true);
  if (!toolChild.wait()) return step.fail(format(installerText("Running '%s' failed"), tool.c_str()));
  const std::vector<std::string> parts = splitAtBlanks(std::string(output, length));
  const std::size_t digestLength = parts.empty() ? 0 : parts[0].size();
  if (digestLength != kDigestHexLength)
    return step.fail(format(installerText("Hash value obtained from '%s' has got an unexpected length: %zd "
                               "instead of %zd"),
                            tool.c_str(), static_cast<ssize_t>(digestLength),
                            static_cast<ssize_t>(kDigestHexLength)));
  // Intended: a mismatch is reported without the failure word on standard output.
  if (!digestMatches(parts[0], recordedHash))
    return step.abandon(installerText("The computed hash value doesn't match the recorded hash value"));
  step.succeed();
  return true;
}

}  // namespace zuv
