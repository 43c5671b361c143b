// catalogue_check.h - whether message catalogues may be handed to gettext.
//
// The C library's catalogue loader trusts the offsets and lengths inside a
// .mo file; a damaged or crafted one makes it read outside the file or loop
// forever. A catalogue is therefore checked first, and one that does not pass
// is never bound. A run as root in addition uses only catalogues that no one
// but root can change. Nothing here throws: what cannot be read is not used.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "pal/fs/held_dir.h"

namespace zuv::fs {

/// Whether `bytes` is a catalogue the loader can use safely: the header, the
/// two string tables and the hash table lie inside the file, every string
/// ends with a NUL inside it, every hash entry names a string, and a lookup
/// of a missing key ends (a prime table size with an empty slot).
bool isSoundCatalogue(std::string_view bytes);

/// What examineCatalogueDir found.
struct CatalogueDirVerdict {
  bool usable = false;                 ///< the directory may be bound at all
  std::set<std::string> refusedDomains;  ///< domains with a catalogue that must not be used
};

/// Examines every `<dir>/<language>/LC_MESSAGES/<domain>.mo`. With `trust`,
/// the directory is unusable unless it and every directory above it pass
/// othersCanChange, and a domain is refused whose catalogue, or whose
/// language directories, someone outside `trust` could change.
CatalogueDirVerdict examineCatalogueDir(const std::string& dir, const std::optional<DirectoryTrust>& trust);

}  // namespace zuv::fs
