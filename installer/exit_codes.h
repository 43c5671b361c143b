// exit_codes.h - the installer's exit codes, and the codes it reads from the
// install routine and the elevated run. Other codes of the routine are passed on.
#pragma once

namespace zuv::exit_code {

/// Done, or nothing failed: also --info, --verify, --unpack and a declined question.
inline constexpr int kSuccess = 0;
/// From the install routine or the escalation tool: the installation failed.
/// The installer itself never ends with it for a failure (it reports kFailure);
/// only the command-line parser does, for a rejected command line.
inline constexpr int kRoutineFailed = 1;
/// A step failed, an error reached the entry point, or the routine failed.
inline constexpr int kFailure = 2;
/// The installation was aborted.
inline constexpr int kAborted = 3;
/// The install routine or the elevated run was stopped instead of ending.
inline constexpr int kNotEnded = 255;

}  // namespace zuv::exit_code
