// path_value_arg.h - a path switch that knows where its value stands in the argument vector.
//
// The elevated run receives this process's argument vector, but it starts in
// another directory: each path value must reach it as this run resolved it.
// A PathValueArg records the position of its value while the parser reads the
// command line, so that the value can be replaced there and nowhere else.
// Nothing here throws beyond the parser's own exceptions.
#pragma once

#include <tclap/CmdLine.h>

#include <string>
#include <vector>

namespace zuv {

class PathValueArg : public TCLAP::ValueArg<std::string> {
 public:
  PathValueArg(const std::string& flag, const std::string& name, const std::string& description,
               const std::string& valueName);

  /// Parses like a string value switch and records where the value came
  /// from; an empty value is rejected as a parse error.
  bool processArg(int* i, std::vector<std::string>& args) override;

  /// Writes the current value into `arguments`, the vector the parser read
  /// (program name at 0), at the place the parsed value came from. Does
  /// nothing when the switch was not given.
  void rewriteIn(std::vector<std::string>& arguments) const;

 private:
  /// Index in the full argument vector; 0 while not parsed.
  std::size_t position_ = 0;
  /// What precedes the value in that element: "--dir " when flag and value
  /// came as one element, else empty.
  std::string prefix_;
};

}  // namespace zuv
