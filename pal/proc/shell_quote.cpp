// shell_quote.cpp - single-quote quoting for POSIX shell command strings.
#include "pal/proc/shell_quote.h"

namespace zuv::proc {

std::string shellQuote(const std::string& argument) {
  // Inside single quotes a POSIX shell gives every byte its literal meaning;
  // only the quote itself must leave and re-enter them.
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string shellCommand(const std::vector<std::string>& arguments) {
  std::string command;
  for (const std::string& argument : arguments) {
    if (!command.empty()) command += ' ';
    command += shellQuote(argument);
  }
  return command;
}

}  // namespace zuv::proc
