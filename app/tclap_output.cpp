// tclap_output.cpp - usage, version and error texts of the parser in domain "tclap".
#include "app/tclap_output.h"

#include <string.h>

#include <iostream>

#include "pal/text_domains.h"

namespace zuv {

namespace {
/// `text` translated in "tclap"; the library's texts arrive as strings.
std::string tclapText(const std::string& text) {
  return text.empty() ? text : zuv::tclapText(text.c_str());
}

/// Marks a text of the parser library for the catalogue; it is translated
/// where this class prints it.
constexpr const char* tclapKey(const char* text) { return text; }

/// The library's texts that reach the user through this class.
[[maybe_unused]] constexpr const char* kLibraryTexts[] = {
    tclapKey("Displays usage information and exits."),
    tclapKey("Displays version information and exits."),
    tclapKey("Ignores the rest of the labeled arguments following this flag."),
    tclapKey("Couldn't find match for argument"),
    tclapKey("Too many arguments!"),
    tclapKey("Argument already set!"),
    tclapKey("Mutually exclusive argument already set!"),
    tclapKey("Couldn't find delimiter for this argument!"),
    tclapKey("Missing a value for this argument!"),
    tclapKey("Argument with same flag/name already exists!"),
};

/// Library texts made of a fixed beginning and a variable rest (a switch, a
/// list of switches).
constexpr const char* kLibraryPrefixes[] = {
    tclapKey("Argument: "),
    tclapKey("Required argument missing: "),
    tclapKey("Required arguments missing: "),
};

/// A library message translated whole, or by its fixed beginning.
std::string tclapMessage(const std::string& text) {
  for (const char* prefix : kLibraryPrefixes)
    if (text.starts_with(prefix)) return tclapText(prefix) + text.substr(strlen(prefix));
  return tclapText(text);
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
  if (!epilogue_.empty()) std::cout << std::endl << epilogue_ << std::flush;
}

void TranslatedOutput::failure(TCLAP::CmdLineInterface& cmd, TCLAP::ArgException& e) {
  std::cerr << tclapText("PARSE ERROR: ") << tclapMessage(e.argId()) << std::endl
            << "             " << tclapMessage(e.error()) << std::endl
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
