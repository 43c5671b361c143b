// payload_record.h - the record through which an installer finds its archive
// and knows its identity.
//
// The installer program is built once, without an archive: the runtime. The
// installer writer (embed/make_installer.py) appends the archive to a copy
// of it as a read-only loadable segment of its own and fills in this record,
// which lies in the section ".zuv_record". The writer finds the record by
// that section, checks its magic text and size, and refuses a runtime whose
// layout it does not know. Every field has a fixed place and size: integers
// little-endian, texts NUL-terminated within their arrays (the writer refuses
// longer ones, naming the limit). A runtime that no writer filled in has an
// archive size of 0. Nothing here throws.
#pragma once

#include <cstdint>

namespace zuv {

/// The first 16 bytes of the record, how the writer knows a runtime.
inline constexpr char kPayloadRecordMagic[16] = "ZUV payload rec";

struct PayloadRecord {
  char magic[16];              ///< kPayloadRecordMagic
  std::uint64_t recordSize;    ///< sizeof(PayloadRecord), the layout's check
  std::int64_t archiveOffset;  ///< the archive's address minus the record's
  std::uint64_t archiveSize;   ///< 0 in a runtime without an archive
  std::uint64_t catalogueSize; ///< length of the leading catalogue member; 0: none
  std::uint64_t unpackedSize;  ///< space the unpacked archive takes, bytes
  std::int64_t buildDate;      ///< seconds since the epoch
  unsigned char sha256[32];    ///< the archive's SHA-256 digest
  char cataloguePath[512];     ///< archive member of the catalogues; "" when none
  char productCode[32];
  char oemVariant[64];
  char productVersion[64];
  char buildLabel[128];
  char buildRevision[128];
  char commitId[128];
  char supportAddress[256];
  /// The product codes this runtime knows, each NUL-terminated, then one
  /// more NUL: the writer refuses any other, listing these. Not filled in.
  char productCodes[256];
};

}  // namespace zuv

extern "C" {
/// The record of this program; filled in by the installer writer, which
/// finds it by its section.
__attribute__((section(".zuv_record"))) extern const zuv::PayloadRecord zuv_payload_record;
}
