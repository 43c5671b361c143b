// shell_quote.h - command strings for a POSIX shell that keep every argument whole.
//
// Programs such as `su -c` take one command string and hand it to a shell.
// These functions quote each argument so that the shell passes it on as one
// word, byte for byte: no splitting, no expansion, no command substitution.
// Nothing here throws (beyond memory exhaustion).
#pragma once

#include <string>
#include <vector>

namespace zuv::proc {

/// `argument` in single quotes, each embedded ' written as '\'' ("" gives '').
std::string shellQuote(const std::string& argument);

/// The arguments, each quoted by shellQuote, joined with single blanks; a shell
/// that runs the result executes arguments[0] with exactly these arguments.
std::string shellCommand(const std::vector<std::string>& arguments);

}  // namespace zuv::proc
