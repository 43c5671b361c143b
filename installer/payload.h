// payload.h - the archive and its digest, in the program's own image.
//
// The installer writer appends the gzip-compressed tar archive to the
// runtime as a read-only loadable segment of its own, page-aligned, after
// all other data, with nothing else on the archive's pages, and records
// where it lies in 64-bit words of the payload record (payload_record.h):
// it may be far larger than the rest of the program. Beside it the record
// holds the archive's SHA-256 digest as 32 raw bytes and the space the
// unpacked archive takes (every regular file rounded up to 4 KiB, 4 KiB for
// every other member). The archive's leading gzip member, when it has one,
// is a complete compressed tar of the message catalogues.
#pragma once

#include <cstddef>
#include <cstdint>

#include "installer/payload_record.h"

namespace zuv {

/// The archive's first byte; the address follows the record wherever the
/// program was loaded.
inline const unsigned char* payloadData() {
  return reinterpret_cast<const unsigned char*>(reinterpret_cast<std::uintptr_t>(&zuv_payload_record) +
                                                static_cast<std::uintptr_t>(zuv_payload_record.archiveOffset));
}
/// The archive's length in bytes; 0 in a runtime that carries none.
inline std::size_t payloadSize() { return static_cast<std::size_t>(zuv_payload_record.archiveSize); }
/// The length of the leading catalogue member; 0 when the archive has none.
inline std::size_t payloadCatalogueSize() { return static_cast<std::size_t>(zuv_payload_record.catalogueSize); }
/// The archive member that holds the catalogues ("zuvinst/i18n" in the
/// reference build); empty when the archive holds no catalogues.
inline const char* payloadCataloguePath() { return zuv_payload_record.cataloguePath; }
/// The archive's recorded SHA-256 digest, 32 raw bytes.
inline const unsigned char* payloadDigest() { return zuv_payload_record.sha256; }

/// The space in bytes that the unpacked archive takes on a file system.
inline std::uint64_t payloadUnpackedSize() { return zuv_payload_record.unpackedSize; }

}  // namespace zuv
