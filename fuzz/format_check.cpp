// format_check.cpp - the check that lets a translation stand in for its key
// as a printf format, against glibc's own reading of both formats.
//
// Input: the key, a NUL byte, the translation.
#include <printf.h>

#include <string_view>

#include "fuzz/fuzz_support.h"
#include "pal/text_domains.h"

namespace {

/// `format` written so that parse_printf_format reports what printf reads:
/// it reports "%ls" and "%lc" as narrow (printf reads wide, as for "%S" and
/// "%C"), and "%qd" and "%Ld" as int (printf reads long long, as for "%lld").
std::string asPrintfReadsIt(const std::string& format) {
  std::string result;
  for (std::size_t i = 0; i < format.size(); ++i) {
    result += format[i];
    if (format[i] != '%') continue;
    std::size_t j = i + 1;
    while (j < format.size() && std::string_view("0123456789$#-+ '*.I").find(format[j]) != std::string_view::npos) ++j;
    const std::size_t lengthStart = j;
    while (j < format.size() && std::string_view("hlLqjzZt").find(format[j]) != std::string_view::npos) ++j;
    if (j >= format.size()) continue;
    std::string length = format.substr(lengthStart, j - lengthStart);
    char conversion = format[j];
    if (length == "l" && (conversion == 's' || conversion == 'c')) {
      length.clear();
      conversion = conversion == 's' ? 'S' : 'C';
    } else if ((length == "q" || length == "L") && std::string_view("diouxX").find(conversion) != std::string_view::npos) {
      length = "ll";
    }
    result += format.substr(i + 1, lengthStart - i - 1) + length + conversion;
    i = j;
  }
  return result;
}

/// The argument types that glibc's printf takes for `format`.
std::vector<int> argumentTypes(const std::string& format) {
  const std::string canonical = asPrintfReadsIt(format);
  const std::size_t count = parse_printf_format(canonical.c_str(), 0, nullptr);
  std::vector<int> types(count);
  if (count > 0) parse_printf_format(canonical.c_str(), count, types.data());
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
  const std::vector<int> keyTypes = argumentTypes(key);
  const std::vector<int> translationTypes = argumentTypes(translation);
  zuv::fuzz::check(keyTypes == translationTypes, "accepted a translation whose arguments differ from its key's");
  zuv::fuzz::check(!takesAPointerToStore(translationTypes), "accepted a translation with %n");
  return 0;
}
