// verify.cpp - checks the archive against the recorded digest with sha256sum.
#include "app/console/progress_step.h"
#include "app/console/text_format.h"
#include "installer/digest_check.h"
#include "installer/tar_installer.h"
#include "pal/text_domains.h"

namespace zuv {

// Pipes the archive through sha256sum -b and hands the first output it reads to checkDigest with
// recordedHash. Each failure (tool missing, run failed, wrong length, mismatch) ends the step and
// returns false; only a matching digest returns true. `silent` makes the step silent and
// suppresses the tool detail, which is printed only when `verbose` is also set.
bool TarInstaller::verify(bool verbose, const unsigned char* recordedHash, bool silent) {
  std::optional<ToolCommand> sha256sum = findTool("sha256sum");
  const bool found = sha256sum.has_value();
  const std::string tool = found ? sha256sum->program() : std::string();
  if (found && verbose && !silent)
    printDetail(format(installerText("using '%s' for checksumming"), tool.c_str()));
  const char* label = installerText("Verifying contained installation data... ");
  // The step is made before the missing-tool check, so that this failure is also reported under
  // the verifying label.
  ProgressStep step = silent ? ProgressStep::silent(label) : ProgressStep(label);
  if (!found)
    return step.fail(format(installerText("Cannot verify data, because the '%s' program wasn't found on "
                               "this system"),
                            "sha256sum"),
                     warningStyle);
  sha256sum->arguments.push_back("-b");
  // Both pipes are needed: the archive goes in on standard input and the digest line comes back on
  // standard output.
  sha256sum->streams = proc::StdinPipe | proc::StdoutPipe;
  proc::PipedChild& child = tools().start(*sha256sum);
  feedArchive(child, step);
  char output[512];
  // length counts only the bytes received, at most 512, and only these bytes reach checkDigest.
  const std::size_t length = child.read(output, sizeof output, true, true);
  // Whatever comes beyond is read and dropped: a tool blocked on a full pipe
  // would never end.
  char rest[4096];
  while (child.read(rest, sizeof rest, false, true) != 0) {
  }
  // The run is checked before the digest, so the output of a failed run is never compared.
  if (!child.wait()) return step.fail(format(installerText("Running '%s' failed"), tool.c_str()));
  const DigestCheck digest = checkDigest(std::string_view(output, length), recordedHash);
  if (digest.result == DigestCheck::UnexpectedLength)
    return step.fail(format(installerText("Hash value obtained from '%s' has got an unexpected length: %zd "
                               "instead of %zd"),
                            tool.c_str(), static_cast<ssize_t>(digest.length),
                            static_cast<ssize_t>(kDigestHexLength)));
  // Intended: a mismatch is reported without the failure word on standard output.
  if (digest.result == DigestCheck::Mismatch)
    return step.abandon(installerText("The computed hash value doesn't match the recorded hash value"));
  step.succeed();
  return true;
}

}  // namespace zuv
