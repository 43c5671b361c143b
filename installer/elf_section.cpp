// elf_section.cpp - the walk over the section headers of an ELF image.
#include "installer/elf_section.h"

#include <gelf.h>
#include <string.h>

namespace zuv {

// The walk goes on past a match, so a later section of the same name replaces data and size, while
// a later match that holds no data leaves the earlier values in place.
SectionLookup findSection(Elf* elf, const char* name) {
  SectionLookup found;
  std::size_t names = 0;
  if (elf_getshdrstrndx(elf, &names) != 0) {
    found.failure = SectionLookup::Failure::StringTableIndex;
    return found;
  }
  for (Elf_Scn* section = elf_nextscn(elf, nullptr); section; section = elf_nextscn(elf, section)) {
    GElf_Shdr header;
    if (!gelf_getshdr(section, &header)) {
      found.failure = SectionLookup::Failure::SectionHeader;
      // A failure returns what was found so far, so data may already point at an earlier match.
      return found;
    }
    const char* sectionName = elf_strptr(elf, names, header.sh_name);
    if (!sectionName) {
      found.failure = SectionLookup::Failure::SectionName;
      return found;
    }
    if (strcmp(sectionName, name) != 0) continue;
    if (Elf_Data* data = elf_getdata(section, nullptr)) {
      found.data = data->d_buf;
      found.size = data->d_size;
    }
  }
  return found;
}

}  // namespace zuv
