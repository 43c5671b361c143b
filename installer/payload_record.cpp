// payload_record.cpp - the runtime's empty record and the reserved place of
// the archive's segment.
//
// Nothing in this file reads the record: elsewhere the compiler knows only
// its declaration, so every read goes to the bytes that the installer writer
// put in place, never to a value folded in from here.
#include "installer/payload_record.h"

#include <cstddef>

// The installer writer (embed/payload_record.py) knows this layout.
static_assert(sizeof(zuv::PayloadRecord) == 1664 && offsetof(zuv::PayloadRecord, sha256) == 64 &&
                  offsetof(zuv::PayloadRecord, productCodes) == 1408,
              "the payload record's layout changed: change the writer's with it");

namespace {

constexpr std::size_t kCodesSize = sizeof(zuv::PayloadRecord{}.productCodes);

/// The registry's product codes, and kind 0's section name, in one block.
constexpr auto productCodes() {
  struct Codes {
    char text[kCodesSize]{};
  } codes;
  std::size_t at = 0;
  auto add = [&](const char* name) {
    for (const char* c = name; *c; ++c) codes.text[at++] = *c;
    codes.text[at++] = '\0';
  };
#define ZUV_PRODUCT_KIND(kind, code, section, full) \
  add(code);                                        \
  if (kind == 0) add(section);
#include "product/product_kinds.def"
#undef ZUV_PRODUCT_KIND
  if (at >= kCodesSize) throw "the product codes do not fit into the record";
  return codes;
}

constexpr auto kProductCodes = productCodes();

constexpr zuv::PayloadRecord emptyRecord() {
  zuv::PayloadRecord record{};
  for (std::size_t i = 0; i < sizeof record.magic; ++i) record.magic[i] = zuv::kPayloadRecordMagic[i];
  record.recordSize = sizeof(zuv::PayloadRecord);
  for (std::size_t i = 0; i < kCodesSize; ++i) record.productCodes[i] = kProductCodes.text[i];
  return record;
}

}  // namespace

extern "C" {

// In the section ".zuv_record" (payload_record.h).
__attribute__((used)) extern const zuv::PayloadRecord zuv_payload_record = emptyRecord();

// The archive's segment: embed/payload.ld puts this section after all other
// data, page-aligned, and the linker gives it a loadable read-only segment
// of its own. The writer points that segment and this section at the
// archive it appends; the one byte here only makes the linker keep them.
__attribute__((section(".zuv_payload"), aligned(4096), used)) extern const unsigned char
    zuv_payload_slot[1] = {0};
}
