// path_value_arg.cpp - position tracking for path value switches.
#include "installer/path_value_arg.h"

#include "pal/text_domains.h"

namespace zuv {

PathValueArg::PathValueArg(const std::string& flag, const std::string& name,
                           const std::string& description, const std::string& valueName)
    : TCLAP::ValueArg<std::string>(flag, name, description, false, "", valueName) {}

bool PathValueArg::processArg(int* i, std::vector<std::string>& args) {
  const int flagIndex = *i;
  if (!TCLAP::ValueArg<std::string>::processArg(i, args)) return false;
  // An unset variable in a script gives an empty value; taken as a relative
  // path it would name the current directory.
  if (getValue().empty()) throw TCLAP::CmdLineParseException(installerText("The path must not be empty"), toString());
  // The parser has dropped the program name from `args`: its index i is
  // element i + 1 of the vector it was given. The value is the next element,
  // or follows the delimiter in the same element ("--dir /opt").
  position_ = static_cast<std::size_t>(*i) + 1;
  prefix_.clear();
  if (*i == flagIndex) {
    const std::string& element = args[static_cast<std::size_t>(flagIndex)];
    prefix_ = element.substr(0, element.find(TCLAP::Arg::delimiter()) + 1);
  }
  return true;
}

void PathValueArg::rewriteIn(std::vector<std::string>& arguments) const {
  if (!isSet() || position_ == 0 || position_ >= arguments.size()) return;
  arguments[position_] = prefix_ + getValue();
}

}  // namespace zuv
