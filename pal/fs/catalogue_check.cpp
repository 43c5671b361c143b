// catalogue_check.cpp - .mo structure checks and the catalogue directory scan.
#include "pal/fs/catalogue_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "pal/error.h"

namespace zuv::fs {

namespace {
// Checks the bytes of a .mo catalogue and walks a catalogue directory to decide which directory
// and which domains may be used. isSoundCatalogue reads the fixed header through Reader, which
// takes its byte order from the magic word. It hands the two string tables to stringsSound and the
// hash table to hashSound. examineCatalogueDir opens the top directory, through openHeldDirectory
// when a trust is given. forEachEntry then walks each language, openDir descends into LC_MESSAGES,
// and readCatalogue loads each .mo file for isSoundCatalogue. Nothing unreadable or unsound is
// thrown out of the scan; it only marks the verdict.
constexpr std::uint32_t kMagic = 0x950412de;
// The header is seven 32-bit words, and the last is read at offset 24.
constexpr std::size_t kHeaderBytes = 28;
// Larger than any catalogue of ours by far; a bigger file is not read.
constexpr off_t kMaxCatalogueBytes = 16 << 20;

class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}
  // Callers check that offset + 4 lies inside the bytes before calling. memcpy avoids an unaligned
  // load, and the swap turns a file of the other byte order into host order.
  std::uint32_t word(std::uint64_t offset) const {
    std::uint32_t value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return swapped_ ? __builtin_bswap32(value) : value;
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

bool isPrime(std::uint32_t n) {
  if (n < 2) return false;
  // The square is compared in 64 bits so that d * d cannot wrap for n near 2^32. For n = 7, d = 2
  // gives 4 <= 7 and no divisor, then d = 3 gives 9 > 7, so the result is true.
  for (std::uint32_t d = 2; static_cast<std::uint64_t>(d) * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

bool stringsSound(std::string_view bytes, const Reader& in, std::uint64_t table, std::uint32_t count) {
  const std::uint64_t size = bytes.size();
  // Each entry is two words, length then offset, so count entries span 8 * count bytes. The 64-bit
  // arithmetic keeps a huge count or table offset from wrapping past this check.
  if (table % 4 != 0 || table + 8ull * count > size) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t length = in.word(table + 8ull * i);
    const std::uint64_t offset = in.word(table + 8ull * i + 4);
    // The NUL must lie inside the file at offset + length. With length 5 at offset 100, a 106-byte
    // file needs bytes[105] to be NUL, and a 105-byte file is refused.
    if (offset + length >= size || bytes[offset + length] != '\0') return false;
  }
  return true;
}

bool hashSound(std::string_view bytes, const Reader& in, std::uint64_t table, std::uint32_t slots,
               std::uint32_t count) {
  // Up to two slots the loader searches the sorted table instead.
  if (slots <= 2) return true;
  if (table % 4 != 0 || table + 4ull * slots > bytes.size() || !isPrime(slots)) return false;
  bool emptySlot = false;
  for (std::uint32_t i = 0; i < slots; ++i) {
    const std::uint32_t entry = in.word(table + 4ull * i);
    // Entries are 1-based string numbers and 0 marks an empty slot, so any value above count names
    // no string.
    if (entry > count) return false;
    emptySlot = emptySlot || entry == 0;
  }
  // A probe for a missing key stops only at an empty slot. With a prime size every step length
  // visits all slots, so one empty slot is enough.
  return emptySlot;
}

bool ownedByTrusted(const struct stat& status, const DirectoryTrust& trust) {
  // A directory is judged by othersCanChange with the same trust. A file needs root or trust.uid
  // as its owner and no group or other write bit.
  if (S_ISDIR(status.st_mode)) return !othersCanChange(status, trust);
  if (status.st_uid != 0 && status.st_uid != trust.uid) return false;
  return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

/// The catalogue `name` in the directory `dirFd`, or nothing when it is no
/// regular file, is too large, cannot be read or (with `trust`) could be
/// changed by others.
std::optional<std::string> readCatalogue(int dirFd, const char* name, const std::optional<DirectoryTrust>& trust) {
  // O_NOFOLLOW refuses a link as the last component, and O_NONBLOCK keeps a FIFO from blocking the
  // open. The S_ISREG check below then rejects anything but a regular file.
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  File file;
  file.adoptDescriptor(fd, name);
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxCatalogueBytes)
    return std::nullopt;
  if (trust && !ownedByTrusted(status, *trust)) return std::nullopt;
  // The size comes from fstat. If the file shrinks before it is read, read returns 0, and that is
  // refused rather than returned as a short buffer.
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

/// Calls `visit(name, fd)` for every entry of directory `fd` but "." and "..".
template <typename Visit>
void forEachEntry(int fd, Visit visit) {
  // The loop works on a duplicate because closedir closes the descriptor it was given, and fd must
  // stay open for the caller. The duplicate gets a number of 3 or more.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return;
  DIR* stream = ::fdopendir(copy);
  if (!stream) {
    ::close(copy);
    return;
  }
  while (const dirent* entry = ::readdir(stream)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    visit(std::string(entry->d_name));
  }
  ::closedir(stream);
}

enum class Entry { Missing, Other, Link, Directory };

/// Opens the directory `name` below `parent` into `dir`. A link is followed
/// only without `trust`; with it, and for a directory that others could
/// change, the result is Link: nothing there may be relied on.
Entry openDir(int parent, const std::string& name, const std::optional<DirectoryTrust>& trust, File& dir) {
  struct stat status;
  if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Entry::Missing;
  // With trust a link is never followed. Link makes the caller mark the whole directory unusable.
  if (S_ISLNK(status.st_mode) && trust) return Entry::Link;
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC |
                                                    (trust ? O_NOFOLLOW : 0));
  // Other means an entry that cannot be opened as a directory; the caller skips it.
  if (fd < 0) return Entry::Other;
  dir.adoptDescriptor(fd, name);
  // A directory that others could change is also reported as Link, with the same effect.
  if (trust && (::fstat(fd, &status) != 0 || !ownedByTrusted(status, *trust))) return Entry::Link;
  return Entry::Directory;
}

std::string domainOf(const std::string& file) {
  const std::string suffix = ".mo";
  // A name no longer than the suffix, such as ".mo" itself, yields an empty domain and is skipped.
  // "installer.mo" yields "installer".
  if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  return file.substr(0, file.size() - suffix.size());
}
}  // namespace

bool isSoundCatalogue(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes) return false;
  std::uint32_t magic;
  std::memcpy(&magic, bytes.data(), sizeof magic);
  // The magic is accepted in either byte order, and a swapped one makes every later word be
  // swapped when read.
  if (magic != kMagic && magic != __builtin_bswap32(kMagic)) return false;
  const Reader in(bytes, magic != kMagic);
  // Revision 0 only: later ones add system-dependent strings, which ours never need.
  if (in.word(4) != 0) return false;
  const std::uint32_t count = in.word(8);
  // Both string tables are checked against the header's count. Word 20 is the hash slot count and
  // word 24 the hash table's offset.
  return stringsSound(bytes, in, in.word(12), count) && stringsSound(bytes, in, in.word(16), count) &&
         hashSound(bytes, in, in.word(24), in.word(20), count);
}

CatalogueDirVerdict examineCatalogueDir(const std::string& dir, const std::optional<DirectoryTrust>& trust) {
  CatalogueDirVerdict verdict;
  File top;
  try {
    if (trust) {
      HeldDirectory held = openHeldDirectory(dir, *trust, false);
      // Any directory listed as changeable leaves the verdict unusable, with no domains.
      if (!held.changeable.empty()) return verdict;
      top = std::move(held.dir);
    } else {
      top = File();
      const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) return verdict;
      top.adoptDescriptor(fd, dir);
    }
  } catch (const Exception&) {
    return verdict;
  }
  // usable is set before the scan and cleared by any link or changeable directory found below. The
  // scan still goes on and fills refusedDomains.
  verdict.usable = true;
  forEachEntry(top.fd(), [&](const std::string& language) {
    File languageDir;
    File messages;
    Entry found = openDir(top.fd(), language, trust, languageDir);
    // Only an opened language directory is searched for LC_MESSAGES. Missing or other entries are
    // skipped and leave usable alone.
    if (found == Entry::Directory) found = openDir(languageDir.fd(), "LC_MESSAGES", trust, messages);
    if (found == Entry::Link) verdict.usable = false;
    if (found != Entry::Directory) return;
    forEachEntry(messages.fd(), [&](const std::string& file) {
      const std::string domain = domainOf(file);
      if (domain.empty()) return;
      const std::optional<std::string> bytes = readCatalogue(messages.fd(), file.c_str(), trust);
      // The set holds domain names without a language, so a domain refused in one language is
      // refused in all.
      if (!bytes || !isSoundCatalogue(*bytes)) verdict.refusedDomains.insert(domain);
    });
  });
  return verdict;
}

}  // namespace zuv::fs
