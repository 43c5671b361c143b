// image_span.cpp - the file offset of image bytes, from the program headers.
#include "pal/fs/image_span.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "pal/error.h"

namespace zuv::fs {

namespace {

// The query handed to visit() through its untyped context: the memory range to look up, and the
// file offset that visit() fills in once a segment holds the whole range.
struct Search {
  std::uintptr_t begin;
  std::size_t size;
  std::optional<int64_t> offset;
};

// The first object reported is the executable itself; returning non-zero
// ends the walk there, before any shared object.
int visit(dl_phdr_info* info, std::size_t, void* context) {
  auto& search = *static_cast<Search*>(context);
  // Only PT_LOAD segments are searched. Within one, only the first p_filesz bytes come from the
  // file, so a range reaching into the part past p_filesz is rejected.
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    // Each test subtracts instead of adding begin + size, so a huge size cannot wrap around.
    // Example: start 0x1000, p_filesz 0x800, begin 0x1200: a size of 0x600 fits (0x800 - 0x200),
    // but 0x601 does not.
    if (search.begin < start || search.begin - start > segment.p_filesz ||
        search.size > segment.p_filesz - (search.begin - start))
      continue;
    // The range keeps its distance from the segment start in the file, so begin 0x1200 in a
    // segment at 0x1000 with p_offset 0x3000 gives 0x3200.
    search.offset = static_cast<int64_t>(segment.p_offset + (search.begin - start));
    break;
  }
  return 1;
}

// Reads `count` bytes at `offset` into a 4096-byte buffer, so callers keep `count` at most 4096. A
// short read continues where it stopped and EINTR retries. End of file or any other error gives
// false.
bool sameBytes(const File& file, int64_t offset, const unsigned char* memory, std::size_t count) {
  unsigned char buffer[4096];
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(file.fd(), buffer + done, count - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return std::memcmp(buffer, memory, count) == 0;
}

}  // namespace

std::optional<ImageSpan> findImageSpan(const void* data, std::size_t size) {
  Search search{reinterpret_cast<std::uintptr_t>(data), size, std::nullopt};
  dl_iterate_phdr(visit, &search);
  if (!search.offset) return std::nullopt;
  try {
    ImageSpan span{File("/proc/self/exe", Access::Read), *search.offset};
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Only the first and last `edge` bytes are compared. For 20000 bytes those are [0, 4096) and
    // [15904, 20000). Below 4096 bytes both windows cover the whole range, and a size of 0
    // compares nothing, so it matches.
    const std::size_t edge = std::min<std::size_t>(size, 4096);
    if (!sameBytes(span.file, span.offset, bytes, edge) ||
        !sameBytes(span.file, span.offset + static_cast<int64_t>(size - edge), bytes + size - edge, edge))
      return std::nullopt;
    return span;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace zuv::fs
