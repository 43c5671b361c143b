// payload.h - the archive and its digest, linked into the executable.
//
// The build step places the gzip-compressed tar archive in a read-only
// section after all other data, on page boundaries with nothing else on the
// archive's pages, and records where it lies in 64-bit words: it may be far
// larger than the rest of the program. Its SHA-256 digest lies as 32 raw
// bytes in read-only data, beside the space the unpacked archive takes
// (every regular file rounded up to 4 KiB, 4 KiB for every other member).
// The archive's leading gzip member, when it has one, is a complete
// compressed tar of the message catalogues.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
/// The archive's address, its length and the length of its catalogue member.
extern const std::uint64_t zuv_payload_location[3];
extern const unsigned char zuv_payload_sha256[32];
extern const std::uint64_t zuv_payload_unpacked_size;
/// The archive member that holds the catalogues; empty when there are none.
extern const char zuv_payload_catalogue_path[];
}

namespace zuv {

/// The archive's first byte.
inline const unsigned char* payloadData() {
  return reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(zuv_payload_location[0]));
}
/// The archive's length in bytes.
inline std::size_t payloadSize() { return static_cast<std::size_t>(zuv_payload_location[1]); }
/// The length of the leading catalogue member; 0 when the archive has none.
inline std::size_t payloadCatalogueSize() { return static_cast<std::size_t>(zuv_payload_location[2]); }
/// The archive member that holds the catalogues ("zuvinst/i18n" in the
/// reference build); empty when the archive holds no catalogues.
inline const char* payloadCataloguePath() { return zuv_payload_catalogue_path; }

/// The space in bytes that the unpacked archive takes on a file system.
inline std::uint64_t payloadUnpackedSize() { return zuv_payload_unpacked_size; }

}  // namespace zuv
