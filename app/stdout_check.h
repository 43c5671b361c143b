// stdout_check.h - a program whose standard output could not be written
// does not report success.
//
// Output that went nowhere (a full disk, a closed pipe, /dev/full) is only
// seen when the buffered rest is written at exit, after the program has
// chosen its exit code; the parser's --help and --version even end the
// process from inside. The check runs at exit, however the process gets
// there through exit() or a return from main: when standard output failed
// and the program was about to end with 0, it writes the reason on standard
// error and ends with exit code 2. Nothing here throws.
#pragma once

namespace zuv {

/// Registers the check once per process.
void watchStandardOutput();

/// The code main is about to end with; a failure code is left as it is.
void noteExitCode(int code);

}  // namespace zuv
