// elf_section.cpp - the lookup of the section "zuv" in an ELF image.
//
// Input: the image.
#include <libelf.h>

#include <memory>
#include <numeric>

#include "fuzz/fuzz_support.h"
#include "installer/elf_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = elf_version(EV_CURRENT) != EV_NONE;
  zuv::fuzz::check(ready, "libelf cannot be initialised");
  // A copy of its own: libelf may convert the image in place.
  std::vector<char> image(data, data + size);
  std::unique_ptr<Elf, int (*)(Elf*)> elf(elf_memory(image.data(), image.size()), &elf_end);
  if (!elf) return 0;
  const zuv::SectionLookup found = zuv::findSection(elf.get(), "zuv");
  if (found.data) {
    // The installer reads the whole section: so does this (a sanitizer sees a read past its end).
    const auto* bytes = static_cast<const unsigned char*>(found.data);
    volatile unsigned sum = std::accumulate(bytes, bytes + found.size, 0u);
    (void)sum;
  }
  return 0;
}
