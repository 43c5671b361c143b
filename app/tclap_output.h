// tclap_output.h - the command-line parser's output, translated.
//
// The parser library knows no gettext. This output class prints its usage,
// version and failure texts, and every switch description, through domain
// "tclap" at the moment they are printed.
#pragma once

#include <tclap/CmdLine.h>

#include <string>
#include <utility>

namespace zuv {

class TranslatedOutput : public TCLAP::StdOutput {
 public:
  /// Text that ends the usage, as it stands (a program passes it translated).
  void setEpilogue(std::string text) { epilogue_ = std::move(text); }

  void usage(TCLAP::CmdLineInterface& cmd) override;
  void version(TCLAP::CmdLineInterface& cmd) override;
  /// Prints the error and the brief usage, then ends parsing with status 1.
  void failure(TCLAP::CmdLineInterface& cmd, TCLAP::ArgException& e) override;

 private:
  void shortUsage(TCLAP::CmdLineInterface& cmd, std::ostream& os) const;
  void longUsage(TCLAP::CmdLineInterface& cmd, std::ostream& os) const;

  std::string epilogue_;
};

}  // namespace zuv
