// format_check.cpp - the check that lets a translation stand in for its key
// as a printf format, against glibc's own reading of both formats.
//
// Input: the key, a NUL byte, the translation.
#include <printf.h>

#include "fuzz/fuzz_support.h"
#include "pal/text_domains.h"

namespace {

/// The argument types that glibc's printf takes for `format`.
std::vector<int> argumentTypes(const char* format) {
  const std::size_t count = parse_printf_format(format, 0, nullptr);
  std::vector<int> types(count);
  if (count > 0) parse_printf_format(format, count, types.data());
  return types;
}

bool takesAPointerToStore(const std::vector<int>& types) {
  for (int type : types)
    if ((type & ~PA_FLAG_MASK) == PA_INT && (type & PA_FLAG_PTR)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = zuv::fuzz::split(zuv::fuzz::text(data, size), '\0', 2);
  const std::string& key = parts[0];
  const std::string translation = parts.size() > 1 ? parts[1].substr(0, parts[1].find('\0')) : key;
  if (!zuv::sameConversions(key.c_str(), translation.c_str())) return 0;
  // Accepted: printf must then take the same arguments from either, and
  // never store through one of them (%n).
  const std::vector<int> keyTypes = argumentTypes(key.c_str());
  const std::vector<int> translationTypes = argumentTypes(translation.c_str());
  zuv::fuzz::check(keyTypes == translationTypes, "accepted a translation whose arguments differ from its key's");
  zuv::fuzz::check(!takesAPointerToStore(translationTypes), "accepted a translation with %n");
  return 0;
}
