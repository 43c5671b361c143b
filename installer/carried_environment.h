// carried_environment.h - the caller's locale, terminal and switches, handed
// to the elevated run as arguments.
//
// sudo under a rule without SETENV (and su, started with a clean environment)
// passes almost nothing of the caller's environment, so the run that asks
// for root puts the allowed part of it (root_environment.h) right after
// argument 0, one "--reinvoked-environment=NAME=value" each. Only an elevated
// run takes them out of its arguments, and it keeps only what the allow list
// accepts: whoever starts it by hand can hand it no more than the allow list
// lets through. Nothing here throws but std::bad_alloc.
#pragma once

#include <string>
#include <vector>

namespace zuv {

/// The arguments that carry the allowed entries of `environment`.
std::vector<std::string> carriedEnvironmentArguments(const std::vector<std::string>& environment);

/// Removes the carrying arguments that directly follow argument 0 of
/// `arguments` and returns their allowed entries; others are dropped.
std::vector<std::string> takeCarriedEnvironment(std::vector<std::string>& arguments);

}  // namespace zuv
