// payload.h - the archive and its digest, linked into the executable.
//
// The build step places the gzip-compressed tar archive in the writable
// initialised data between zuv_payload_begin and zuv_payload_end, both on page
// boundaries with nothing else on the archive's pages, and its SHA-256 digest
// as 32 raw bytes in read-only data, beside the space the unpacked archive
// takes (every regular file rounded up to 4 KiB, 4 KiB for every other member).
// The archive's leading gzip member, a complete compressed tar of the message
// catalogues, ends at zuv_payload_catalogues_end (zuv_payload_begin when there
// is none).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
extern const unsigned char zuv_payload_begin[];
extern const unsigned char zuv_payload_end[];
extern const unsigned char zuv_payload_catalogues_end[];
extern const unsigned char zuv_payload_sha256[32];
extern const std::uint64_t zuv_payload_unpacked_size;
}

namespace zuv {

/// The archive's first byte.
inline const unsigned char* payloadData() { return zuv_payload_begin; }
/// The archive's length in bytes.
inline std::size_t payloadSize() {
  return static_cast<std::size_t>(zuv_payload_end - zuv_payload_begin);
}
/// The length of the leading catalogue member; 0 when the archive has none.
inline std::size_t payloadCatalogueSize() {
  return static_cast<std::size_t>(zuv_payload_catalogues_end - zuv_payload_begin);
}

/// The space in bytes that the unpacked archive takes on a file system.
inline std::uint64_t payloadUnpackedSize() { return zuv_payload_unpacked_size; }

}  // namespace zuv
