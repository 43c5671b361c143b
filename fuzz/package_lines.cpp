// package_lines.cpp - the parser of the package managers' "name version" lines.
//
// Input: the output of a package-manager query.
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "linuxinfo/package_manager.h"
#include "pal/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zuv::PackageList packages;
  try {
    packages = zuv::detail::parsePackageLines(zuv::fuzz::text(data, size));
  } catch (const zuv::RuntimeError&) {
    return 0;
  }
  // What was read prints as lines that read back the same.
  std::ostringstream printed;
  for (const zuv::PackageEntry& entry : packages) {
    for (const std::string* field : {&entry.name, &entry.version})
      zuv::fuzz::check(!field->empty() && field->find_first_of(" \n") == std::string::npos,
                       "a package field is empty or holds a separator");
    printed << entry << '\n';
  }
  zuv::fuzz::check(zuv::detail::parsePackageLines(printed.str()) == packages, "the printed list reads back otherwise");
  return 0;
}
