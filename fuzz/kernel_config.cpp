// kernel_config.cpp - the reader of kernel configuration text.
//
// Input: the option, a line feed, the configuration text.
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "linuxinfo/kernel_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = zuv::fuzz::split(zuv::fuzz::text(data, size), '\n', 2);
  if (parts.size() < 2) return 0;
  const std::string& option = parts[0];
  std::istringstream config(parts[1]);
  const bool has = zuv::configTextHas(config, option);
  if (has) zuv::fuzz::check(parts[1].find(option) != std::string::npos, "found an option that is not there");
  // An option set on a line of its own is found, whatever comes before it.
  if (!option.empty() && option.find_first_of("= \t\n\r\f\v") == std::string::npos) {
    std::istringstream withOption(parts[1] + "\n" + option + "=m\n");
    zuv::fuzz::check(zuv::configTextHas(withOption, option), "missed " + option + "=m");
  }
  return 0;
}
