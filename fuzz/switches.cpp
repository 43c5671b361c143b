// switches.cpp - the installer's command line: the parser with the
// pass-through switches, and their rebuilt form for the install routine.
//
// Input: one byte for the product kind, then the arguments separated by NUL bytes.
#include <tclap/CmdLine.h>

#include "fuzz/fuzz_support.h"
#include "installer/installer_switches.h"

namespace {

/// Parser output that goes nowhere: usage and errors are not what is tested.
class Silent : public TCLAP::StdOutput {
 public:
  void usage(TCLAP::CmdLineInterface&) override {}
  void version(TCLAP::CmdLineInterface&) override {}
  void failure(TCLAP::CmdLineInterface&, TCLAP::ArgException&) override {}
};

struct Parser {
  Parser() {
    cmdLine.setExceptionHandling(false);
    cmdLine.setOutput(&silent);
  }
  Silent silent;
  TCLAP::CmdLine cmdLine{"fuzz", ' ', "1", true};
};

/// The pass-through arguments of `args` for a product of `kind`; false when the parser refuses them.
bool passOn(zuv::ProductKind kind, std::vector<std::string> args, std::vector<std::string>& passed) {
  Parser parser;
  zuv::InstallerSwitches switches(parser.cmdLine, kind);
  switches.registerAccountSwitches();
  args.insert(args.begin(), "installer");
  try {
    parser.cmdLine.parse(args);
  } catch (const TCLAP::ArgException&) {
    return false;
  } catch (const TCLAP::ExitException&) {
    return false;
  }
  passed.clear();
  switches.appendTo(passed);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zuv::ProductKind kind = static_cast<zuv::ProductKind>(data[0] % 13);
  std::vector<std::string> args;
  if (size > 1) args = zuv::fuzz::split(zuv::fuzz::text(data + 1, size - 1), '\0', 64);
  // "--" and "--ignore_rest" switch the parser library into ignoring for
  // the rest of the process, a flag that nothing resets: a program parses
  // once, a fuzzer thousands of times.
  for (const std::string& argument : args)
    if (argument == "--" || argument == "--ignore_rest") return 0;
  std::vector<std::string> passed;
  const bool parsed = passOn(kind, args, passed);
  zuv::fuzz::check(!TCLAP::Arg::ignoreRest(), "the parser began ignoring on another argument");
  if (!parsed) return 0;
  // What is passed on is a command line of its own that passes on itself.
  std::vector<std::string> again;
  zuv::fuzz::check(passOn(kind, passed, again), "the passed-on switches are refused");
  std::string shown;
  for (const std::string& argument : passed) shown += " '" + argument + "'";
  zuv::fuzz::check(again == passed, "the passed-on switches pass on otherwise:" + shown);
  return 0;
}
