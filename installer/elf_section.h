// elf_section.h - the data of a named section of an ELF image, through libelf.
//
// The image may be anything (the program's own file, or bytes in memory):
// every step that libelf refuses is reported as the step, never trusted.
// Nothing here throws.
#pragma once

#include <libelf.h>

#include <cstddef>

namespace zuv {

struct SectionLookup {
  /// The step that failed, if one did.
  enum class Failure { None, StringTableIndex, SectionHeader, SectionName };
  Failure failure = Failure::None;
  /// The last section called so that was seen before the end or the failure;
  /// null when there was none (or it holds no data).
  const void* data = nullptr;
  std::size_t size = 0;
};

/// Walks the sections of `elf` (opened for reading) for the last one called `name`.
SectionLookup findSection(Elf* elf, const char* name);

}  // namespace zuv
