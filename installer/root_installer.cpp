// root_installer.cpp - construction, switches and what the frame asks of the installer.
#include "installer/root_installer.h"

#include <libelf.h>
#include <sys/stat.h>

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "app/console/title_box.h"
#include "app/tclap_output.h"
#include "installer/exit_codes.h"
#include "installer/payload.h"
#include "pal/error.h"
#include "pal/text_domains.h"
#include "product/build_identity.h"

namespace zuv {

namespace {

/// The end of --help: what the exit codes mean.
std::string exitCodeHelp() {
  // The whole table is one translatable text, so a translation can realign its columns. The
  // constructor makes it the epilogue of --help.
  return installerText(
      "Exit codes:\n"
      "   0    success (also --info, --verify, --unpack, and \"no\" to a question)\n"
      "   1    the command line was rejected\n"
      "   2    a step failed; the reason is on standard error\n"
      "   3    the installation was aborted\n"
      "   125  the install routine could not be started\n"
      "   other codes are the install routine's own\n"
      "Ended by Ctrl-C (SIGINT) or SIGTERM, the installer ends by that signal\n"
      "(a shell shows 130 or 143).\n");
}

// The descriptions, and the value name "path" below, are looked up in the installer's text domain.
// Switches default to unset.
TCLAP::SwitchArg makeSwitch(const char* flag, const char* name, const char* description) {
  return TCLAP::SwitchArg(flag, name, installerText(description), false);
}
PathValueArg makePathValue(const char* flag, const char* name, const char* description) {
  return PathValueArg(flag, name, installerText(description), installerText("path"));
}
}  // namespace

// elf_end releases the handle kept for the attachment lookup. unique_ptr calls this only for a
// non-null handle.
void RootInstaller::ElfDeleter::operator()(Elf* elf) const { elf_end(elf); }

// The base order matters. TarInstaller runs the catalogue pass over the embedded payload first,
// and that pass may end the process. InstallerSwitches then registers on the same parser, taking
// its product kind from the build's code name, or kNoProduct when the name is unknown.
RootInstaller::RootInstaller(int argc, char** argv)
    : TarInstaller(argc, argv, payloadData(), payloadSize(), payloadCatalogueSize(), payloadCataloguePath()),
      InstallerSwitches(parser(), kindFromCodeName(thisBuild().codeName).value_or(kNoProduct)),
      info_(makeSwitch("i", "info",
                       "Print information about this ZUV software package and about the Linux "
                       "environment. Then exit.")),
      unpack_(makePathValue("x", "unpack",
                            "Don't actually install the ZUV software package, only unpack the "
                            "contained data into the given directory.")),
      tempdir_(makePathValue("", "tempdir",
                             "Use the given path for temporary installation data. By default a "
                             "unique, random directory will be used.")),
      keep_(makeSwitch("k", "keep",
                       "Keep the unpacked, temporary installation data after installation.")),
      verify_(makeSwitch("", "verify", "Verify the contained archive data and exit.")),
      noverify_(makeSwitch("", "noverify",
                           "Skip verification (useful if no 'sha256sum' tool is present).")),
      routineArguments_(installerText("Arguments after '--' are passed on to the install routine "
                                      "unchanged, after the installer's own switches.")),
      json_(makeSwitch("", "json",
                       "With --info: print the information as one JSON object, with the same "
                       "keys in every language, and nothing else on standard output.")),
      productIdentity_(thisBuild().codeName) {
  // Questions and child-process errors speak through "zuvaux".
  bindTextDomain(domain::kAux);
  // The routine-argument catcher is added with the others. It takes tokens only once the parser
  // ignores the rest after "--".
  for (TCLAP::Arg* arg : std::initializer_list<TCLAP::Arg*>{&info_, &unpack_, &tempdir_, &keep_,
                                                            &verify_, &noverify_, &json_,
                                                            &routineArguments_})
    parser().add(arg);
  // The exit-code table is set only when the parser's output is the translating kind. Any other
  // output shows no table.
  if (auto* output = dynamic_cast<TranslatedOutput*>(parser().getOutput()))
    output->setEpilogue(exitCodeHelp());
  // productIdentity_ starts from the build's code name and then gets thisBuild() applied.
  // programDescription, versionText and printTitle all read it.
  applyBuildIdentity(productIdentity_, thisBuild());
  // With umask 022, files and directories the run creates are writable only by their owner,
  // whatever the caller's umask was.
  umask(022);
}

RootInstaller::~RootInstaller() = default;

void RootInstaller::addClArgs() { registerAccountSwitches(); }

std::string RootInstaller::programDescription() const {
  return format(installerText("Installer program for %s"),
                fullName(productIdentity_.kind, productIdentity_.build.oemVariant).c_str());
}

std::string RootInstaller::versionText() const {
  return fullName(productIdentity_.kind, productIdentity_.build.oemVariant) + " " +
         productIdentity_.build.productVersion;
}

void RootInstaller::parseCommandLine() {
  PrivilegeApp::parseCommandLine();
  // The error for --json without --info goes through the parser's own failure output. If that
  // throws ExitException, its status becomes the exit code, and the process keeps going so that
  // rejected_ can stop the run.
  if (json_.isSet() && !info_.isSet()) {
    TCLAP::CmdLineParseException error(installerText("This switch is only valid together with --info"),
                                       json_.longID());
    try {
      parser().getOutput()->failure(parser(), error);
    } catch (const TCLAP::ExitException& exit) {
      setExitCode(exit.getExitStatus());
    }
    rejected_ = true;
  }
}

void RootInstaller::printTitle() const {
  StyleScope style(TextStyle{4, true, -1, false, false}, std::cout);
  std::cout << titleBox(fullName(productIdentity_.kind, productIdentity_.build.oemVariant))
            << "\n\n";
}

UnpackOptions RootInstaller::unpackOptions() const {
  UnpackOptions options;
  if (unpack_.isSet()) options.unpackDir = unpack_.getValue();
  if (tempdir_.isSet()) options.tempDir = tempdir_.getValue();
  options.verbose = verbose.isSet();
  options.compatibility = compatibility.isSet();
  // Unset --unpack or --tempdir leave the defaults. In a su or sudo run for another account, a
  // directory the user named and the run made is removed again on failure.
  options.removeNamedOnFailure = onBehalfOfAnother_;
  return options;
}

}  // namespace zuv
