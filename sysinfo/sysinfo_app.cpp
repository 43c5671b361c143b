// sysinfo_app.cpp - the commands of zuv-sysinfo.
#include "sysinfo/sysinfo_app.h"


#include <iostream>
#include <memory>
#include <vector>

#include "app/console/text_format.h"
#include "linuxinfo/escalation_tool.h"
#include "linuxinfo/kernel_config.h"
#include "linuxinfo/linux_info.h"
#include "linuxinfo/package_manager.h"
#include "linuxinfo/report.h"
#include "pal/capabilities.h"
#include "pal/error.h"
#include "pal/text_domains.h"
#include "product/build_identity.h"
#include "product/product_registry.h"

namespace zuv {

namespace {

// The only values the command word may take; the constructor passes them as a constraint on
// command_, so the parser itself rejects any other word.
std::vector<std::string> commandNames() { return {"report", "packages", "kernel-config", "capabilities"}; }

std::string productName() {
  const BuildIdentity& build = thisBuild();
  // A build whose code name is unknown falls back to kNoProduct and is shown as the translated
  // "ZUV Invalid Product"; the OEM variant only changes the name of kind 4.
  return fullName(kindFromCodeName(build.codeName).value_or(kNoProduct), build.oemVariant);
}

void printPackages(const LinuxInfo& info) {
  const std::unique_ptr<PackageManager> manager = packageManagerFor(info.distribution);
  // Without a manager for the distribution, a RuntimeError leaves execute(), and main turns it
  // into exit code 2.
  if (!manager) {
    throw RuntimeError(format(tuxinfoText("No package manager is known for %s"),
                              distributionName(info.distribution).c_str()));
  }
  for (const PackageEntry& entry : manager->installedPackages()) std::cout << entry << '\n';
}

void printCapabilities() {
  // Reads the process capabilities first, so that capabilitiesIn sees them.
  readCapabilities();
  for (int capability : capabilitiesIn(EffectiveSet)) std::cout << capabilityName(capability) << '\n';
}

// Binds "tuxinfo" before the switch descriptions are translated.
const char* initModule(const char* text) {
  // Runs inside command_'s initializer, which comes before option_'s because of declaration order,
  // so the module is bound before the first tuxinfoText call.
  initLinuxInfoModule();
  return tuxinfoText(text);
}

}  // namespace

SysinfoApp::SysinfoApp(int argc, char** argv)
    : AppBase(argc, argv, false, true, Language::FromEnvironment),
      commands_(commandNames()),
      command_("command",
               initModule("What to show: 'report' the Linux environment, 'packages' the installed "
                          "packages and their versions, 'kernel-config' whether the running kernel "
                          "was built with an option (exit code 0 when it was, 1 when not), "
                          "'capabilities' the effective capabilities of this program."),
               true, "", &commands_),
      option_("option", tuxinfoText("The kernel configuration option that 'kernel-config' tests, for example CONFIG_TUN."),
              false, "", "CONFIG_X") {
  parser().add(command_);
  parser().add(option_);
}

std::string SysinfoApp::programDescription() const {
  return format(tuxinfoText("Linux environment information for %s"), productName().c_str());
}

// For example the product's full name, a space, then the build's product version.
std::string SysinfoApp::versionText() const { return productName() + " " + thisBuild().productVersion; }

void SysinfoApp::rejectCommandLine(const std::string& text, const std::string& argument) {
  TCLAP::CmdLineParseException error(text, argument);
  try {
    // The parser's failure handler prints the message and throws ExitException; catching it keeps
    // the exit status instead of letting the exception leave parsing.
    parser().getOutput()->failure(parser(), error);
  } catch (const TCLAP::ExitException& exit) {
    setExitCode(exit.getExitStatus());
  }
  // Makes run() do nothing, so the stored exit code stands.
  rejected_ = true;
}

void SysinfoApp::parseCommandLine() {
  AppBase::parseCommandLine();
  const bool takesOption = command_.getValue() == "kernel-config";
  // The parser's own texts, so that they read (and translate) like its other complaints.
  if (takesOption && option_.getValue().empty()) {
    rejectCommandLine("Missing a value for this argument!", command_.getValue());
  } else if (!takesOption && option_.isSet()) {
    rejectCommandLine("Couldn't find match for argument", option_.getValue());
  }
}

void SysinfoApp::run() {
  if (rejected_) return;
  const std::string& command = command_.getValue();
  if (command == "kernel-config") {
    // Exit code 0 when the option is set and 1 when not; an exception when no kernel configuration
    // can be read reaches main as exit code 2.
    setExitCode(kernelConfigHas(option_.getValue()) ? 0 : 1);
  } else if (command == "capabilities") {
    printCapabilities();
  } else if (command == "packages") {
    printPackages(LinuxInfo::instance());
  } else {
    // Because of the constraint on the command word, only "report" reaches this branch.
    writeReport(std::cout, LinuxInfo::instance());
  }
  // Flushes standard output before execute() returns its exit code.
  std::cout << std::flush;
}

}  // namespace zuv
