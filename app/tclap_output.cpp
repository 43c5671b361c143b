// tclap_output.cpp - usage, version and error texts of the parser in domain "tclap".
#include "app/tclap_output.h"


#include <iostream>

#include "pal/text_domains.h"

namespace zuv {

namespace {
/// `text` translated in "tclap"; the library's texts arrive as strings.
std::string tclapText(const std::string& text) {
  return text.empty() ? text : zuv::tclapText(text.c_str());
}
}  // namespace

void TranslatedOutput::version(TCLAP::CmdLineInterface& cmd) {
  std::cout << std::endl
            << cmd.getProgramName() << tclapText("  version: ") << cmd.getVersion() << std::endl
            << std::endl;
}

void TranslatedOutput::usage(TCLAP::CmdLineInterface& cmd) {
  std::cout << std::endl << tclapText("USAGE: ") << std::endl << std::endl;
  shortUsage(cmd, std::cout);
  std::cout << std::endl << std::endl << tclapText("Where: ") << std::endl << std::endl;
  longUsage(cmd, std::cout);
  std::cout << std::endl;
}

void TranslatedOutput::failure(TCLAP::CmdLineInterface& cmd, TCLAP::ArgException& e) {
  std::cerr << tclapText("PARSE ERROR: ") << tclapText(e.argId()) << std::endl
            << "             " << tclapText(e.error()) << std::endl
            << std::endl;
  if (cmd.hasHelpAndVersion()) {
    std::cerr << tclapText("Brief USAGE: ") << std::endl;
    shortUsage(cmd, std::cerr);
    std::cerr << std::endl
              << tclapText("For complete USAGE and HELP type: ") << std::endl
              << "   " << cmd.getProgramName() << " " << TCLAP::Arg::nameStartString() << "help"
              << std::endl
              << std::endl;
  } else {
    usage(cmd);
  }
  throw TCLAP::ExitException(1);
}

void TranslatedOutput::shortUsage(TCLAP::CmdLineInterface& cmd, std::ostream& os) const {
  std::string line = cmd.getProgramName() + " ";
  for (TCLAP::Arg* arg : cmd.getArgList()) line += " " + arg->shortID();
  int offset = static_cast<int>(cmd.getProgramName().length()) + 2;
  if (offset > 75 / 2) offset = 75 / 2;
  spacePrint(os, line, 75, 3, offset);
}

void TranslatedOutput::longUsage(TCLAP::CmdLineInterface& cmd, std::ostream& os) const {
  for (TCLAP::Arg* arg : cmd.getArgList()) {
    spacePrint(os, arg->longID(), 75, 3, 3);
    spacePrint(os, tclapText(arg->getDescription()), 75, 5, 0);
    os << std::endl;
  }
  os << std::endl;
  spacePrint(os, cmd.getMessage(), 75, 3, 0);
}

}  // namespace zuv
