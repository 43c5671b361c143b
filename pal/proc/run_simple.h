// run_simple.h - run a program and wait for it, without pipes.
//
// Throws what proc::Child::start and wait throw (a program that cannot be
// executed is not an error here: its child exits with 125).
#pragma once

#include <string>
#include <vector>

#include "pal/proc/exit_info.h"

namespace zuv::proc {

/// Streams runSimple sends to or takes from /dev/null (bits, combine with |).
enum RunSimpleFlags : unsigned {
  NullStdout = 0x1,  ///< stdout to /dev/null
  NullStderr = 0x2,  ///< stderr to /dev/null
  NullStdin = 0x4,   ///< stdin from /dev/null
};

/// Runs `program` (a path, or a name looked up in PATH) with `arguments`,
/// other streams inherited, and waits for its end.
ExitInfo runSimple(const std::string& program, const std::vector<std::string>& arguments,
                   unsigned nullFlags = 0);

}  // namespace zuv::proc
