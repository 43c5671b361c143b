// carried_environment.cpp - environment entries as arguments of the elevated run.
#include "installer/carried_environment.h"

#include "installer/root_environment.h"

namespace zuv {

namespace {
// Each carrying argument is this prefix followed directly by one NAME=value entry.
const std::string kPrefix = "--reinvoked-environment=";

bool carries(const std::string& argument) { return argument.compare(0, kPrefix.size(), kPrefix) == 0; }
}  // namespace

std::vector<std::string> carriedEnvironmentArguments(const std::vector<std::string>& environment) {
  std::vector<std::string> arguments;
  for (const std::string& entry : allowedEntries(environment)) arguments.push_back(kPrefix + entry);
  return arguments;
}

std::vector<std::string> takeCarriedEnvironment(std::vector<std::string>& arguments) {
  std::vector<std::string> entries;
  // Scanning starts after argument 0 so that it stays in place. On an empty vector, end equals
  // begin and the loop does not run.
  auto end = arguments.begin() + (arguments.empty() ? 0 : 1);
  // The scan stops at the first argument without the prefix, so later carrying arguments are left
  // for the parser.
  while (end != arguments.end() && carries(*end)) {
    const std::string entry = end->substr(kPrefix.size());
    if (isAllowedEntry(entry)) entries.push_back(entry);
    ++end;
  }
  // Every carrying argument scanned is erased, including those whose entry was rejected.
  if (!arguments.empty()) arguments.erase(arguments.begin() + 1, end);
  return entries;
}

}  // namespace zuv
