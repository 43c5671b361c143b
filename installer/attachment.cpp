// attachment.cpp - finds the configuration attached as ELF section "zuv".
#include <fcntl.h>
#include <libelf.h>

#include <iostream>

#include "installer/elf_section.h"
#include "installer/root_installer.h"
#include "pal/text_domains.h"
#include "pal/fs/file.h"

namespace zuv {

namespace {
constexpr const char* kSectionName = "zuv";

void complain(const char* message) { std::cerr << installerText(message) << "\n"; }
}  // namespace

// On the failures checked here, the function only prints a message and returns, leaving
// attachment_ as it was.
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
  // A lookup can return data and report a failure at the same time. The data is still kept, and
  // the failure is still printed.
  const SectionLookup found = findSection(elfHandle_.get(), kSectionName);
  // The last section of that name wins.
  if (found.data) attachment_ = {found.data, found.size};
  switch (found.failure) {
    case SectionLookup::Failure::StringTableIndex:
      complain("Error getting string table index.");
      break;
    case SectionLookup::Failure::SectionHeader:
      complain("Cannot get section header.");
      break;
    case SectionLookup::Failure::SectionName:
      complain("Cannot get section name.");
      break;
    // The lookup completed. If no section of that name exists, found.data is empty and attachment_
    // stays unset.
    case SectionLookup::Failure::None:
      break;
  }
}

}  // namespace zuv
