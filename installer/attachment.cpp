// attachment.cpp - finds the configuration attached as ELF section "zuv".
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <string.h>

#include <iostream>

#include "installer/root_installer.h"
#include "pal/text_domains.h"
#include "pal/fs/file.h"

namespace zuv {

namespace {
constexpr const char* kSectionName = "zuv";

void complain(const char* message) { std::cerr << installerText(message) << "\n"; }
}  // namespace

void RootInstaller::findAttachment() {
  if (elf_version(EV_CURRENT) == EV_NONE) {
    complain("Cannot initialize libelf. No file attachment support.");
    return;
  }
  fs::File self;
  self.open("/proc/self/exe", fs::Access::Read);
  elfHandle_.reset(elf_begin(self.fd(), ELF_C_READ, nullptr));
  if (!elfHandle_) {
    complain("Cannot open my own ELF executable.");
    return;
  }
  std::size_t names = 0;
  if (elf_getshdrstrndx(elfHandle_.get(), &names) != 0) {
    complain("Error getting string table index.");
    return;
  }
  for (Elf_Scn* section = elf_nextscn(elfHandle_.get(), nullptr); section;
       section = elf_nextscn(elfHandle_.get(), section)) {
    GElf_Shdr header;
    if (!gelf_getshdr(section, &header)) {
      complain("Cannot get section header.");
      return;
    }
    const char* name = elf_strptr(elfHandle_.get(), names, header.sh_name);
    if (!name) {
      complain("Cannot get section name.");
      return;
    }
    if (strcmp(name, kSectionName) != 0) continue;
    // The last section of that name wins.
    if (Elf_Data* data = elf_getdata(section, nullptr)) {
      attachment_ = {data->d_buf, data->d_size};
    }
  }
}

}  // namespace zuv
