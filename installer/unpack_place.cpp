// unpack_place.cpp - the noexec and free-space checks before unpacking.
#include "installer/unpack_place.h"

#include <cmath>
#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
constexpr double kMegabyte = 1048576.0;

// MB with two decimals, rounded away from the other figure, so that a
// shortfall of a few bytes never shows as two equal numbers.
double megabytesUp(std::uint64_t bytes) { return std::ceil(bytes / kMegabyte * 100) / 100; }
double megabytesDown(std::uint64_t bytes) { return std::floor(bytes / kMegabyte * 100) / 100; }
}  // namespace

std::string unpackPlaceProblem(const std::string& place, const fs::FileSystemFacts& facts,
                               const UnpackNeeds& needs) {
  if (needs.execution && facts.noExec)
    return format(installerText("The file system of '%s' is mounted with the option 'noexec': the install "
                     "routine cannot be started from there. Please choose a directory on another "
                     "file system with %s."),
                  place.c_str(), needs.option);
  if (facts.available < needs.bytes)
    return format(installerText("Not enough space in '%s' for the installation data: %.2f MB are needed, but "
                     "only %.2f MB are available. Please free some space or choose another "
                     "directory with %s."),
                  place.c_str(), megabytesUp(needs.bytes), megabytesDown(facts.available), needs.option);
  return "";
}

bool checkUnpackPlace(const std::string& place, const UnpackNeeds& needs) {
  std::string problem;
  try {
    problem = unpackPlaceProblem(place, fs::fileSystemOf(fs::nearestExisting(place)), needs);
  } catch (const Exception&) {
    return true;  // unexaminable: unpacking reports the real problem
  }
  if (problem.empty()) return true;
  StyleScope style(errorStyle);
  std::cerr << problem << "\n";
  return false;
}

}  // namespace zuv
