// info.cpp - the package and environment information, and the distribution check.
#include <iomanip>
#include <iostream>
#include <istream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "app/console/yes_no_question.h"
#include "installer/payload.h"
#include "installer/root_installer.h"
#include "pal/text_domains.h"
#include "product/build_identity.h"

namespace zuv {

namespace {
constexpr double kMegabyte = 1048576.0;

void printSize(const char* label, std::size_t size) {
  // The label is a translation key, looked up at print time, and the size goes out twice: exact in
  // bytes, then as a megabyte fraction in whatever format the stream has.
  std::cout << installerText(label) << ": " << size << " bytes (" << size / kMegabyte << " MB)\n";
}
}  // namespace

void RootInstaller::printInfo() const {
  std::cout << installerText("This is an installation package for") << ":\n\n";
  productIdentity_.printIdentity(std::cout);
  std::cout << "\n";
  // Flags and precision are saved so that fixed notation with two decimals holds only for the size
  // lines and is given back before anything else goes to the shared std::cout.
  std::ios::fmtflags flags = std::cout.flags();
  std::streamsize precision = std::cout.precision();
  std::cout << std::fixed << std::setprecision(2);
  printSize("Size of contained data", tarSize());
  printSize("Size of unpacked data", payloadUnpackedSize());
  // Without attached configuration data the line is left out.
  if (attachment_.data) printSize("Size of attached configuration", attachment_.size);
  std::cout.flags(flags);
  std::cout.precision(precision);
  const LinuxInfo& info = linuxInfo();
  std::cout << "\n" << installerText("Environment Information") << ":\n\n";
  std::cout << installerText("Detected Linux Distribution") << ": " << info.distribution;
  std::cout << "\n" << installerText("Detected Linux Version") << ": " << info.description;
  std::cout << "\n" << installerText("Detected Init System") << ": " << info.initSystem;
  std::cout << "\n" << installerText("Tool for gaining root privilege") << ": " << chosenTool() << "\n";
}

bool RootInstaller::checkDistribution() const {
  // A recognized distribution passes silently; only the unknown case prints the warning and
  // reports false.
  if (linuxInfo().distribution != UnknownDistribution) return true;
  StyleScope style(warningStyle, std::cout);
  std::cout << installerText("Warning: Unable to determine or recognize the running Linux distribution")
            << "\n"
            << installerText("Installation may fail or some features may be unavailable") << "\n";
  return false;
}

bool RootInstaller::askUnsupported() {
  std::cout << "\n";
  std::cout << wrapParagraph(installerText("This ZUV software might not run correctly on this operating system. "
                            "We can't offer support in such cases."))
            << "\n";
  // Batch mode prints the notice but never asks: it always continues.
  if (batch.isSet()) return true;
  // A quit request ends the wait for the answer; it then counts as "no".
  std::istream answers(&input);
  // The answer is read through a stream over the installer's own input buffer, not from std::cin
  // directly.
  YesNoQuestion question(installerText("Do you want to continue the installation anyway?"), false, &answers);
  return question.ask();
}

void RootInstaller::printSupportHint() const {
  StyleScope style(TextStyle{4, true, -1, false, false}, std::cout);
  std::cout << wrapParagraph(format(installerText("If you can't solve the problem on your own you can contact "
                                   "the ZUV support by e-mail at %s. If you do so please don't "
                                   "forget to provide the following information:"),
                                thisBuild().supportAddress))
            << "\n\n";
  // Each entry text already begins with "- " and goes through the same wrapText call, so the three
  // entries are wrapped alike.
  auto item = [](const std::string& text) { return wrapText(text, 80, 1, "- ", '\n', '\t'); };
  // argv()[0] names the package the way it was called, so the hint shows the exact command to run
  // with -i.
  std::cout << item(format(installerText("- the product and its version you're trying to install\n  (see "
                              "'%s -i')"),
                           argv()[0]))
            << "\n";
  std::cout << item(installerText("- information about the system you're using (see 'uname -a')")) << "\n";
  std::cout << item(installerText("- the complete command line and error output of the installation"))
            << "\n\n";
}

}  // namespace zuv
