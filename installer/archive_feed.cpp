// archive_feed.cpp - writing the archive into a tool, from the file or from memory.
#include "installer/archive_feed.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zuv {

namespace {
/// Releases the archive pages that the tool has already consumed. Only whole
/// pages below `written` are released; they hold archive bytes alone and were
/// never modified, so a later access reads them from the executable again.
class ConsumedPages {
 public:
  ConsumedPages(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  void release(std::size_t written) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data_);
    if (begin % page != 0) return;  // not laid out by our build step: keep everything
    std::size_t end = written - written % page;
    if (end - released_ < kBatch && written != size_) return;
    if (end > released_)
      madvise(const_cast<unsigned char*>(data_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
  }

 private:
  static constexpr std::size_t kBatch = 4u << 20;
  const unsigned char* data_;
  std::size_t size_;
  std::size_t released_ = 0;
};
}  // namespace

void ArchiveFeed::feed(proc::PipedChild& tool, std::size_t length,
                       const std::function<void(std::size_t, std::size_t)>& progress) {
  if (length > size_) length = size_;
  if (!imageSpan_) imageSpan_ = fs::findImageSpan(data_, size_);
  if (*imageSpan_) {
    tool.writeStdinFrom((*imageSpan_)->file, (*imageSpan_)->offset, length, [&](std::size_t written) {
      if (progress) progress(written, length);
    });
  } else {
    ConsumedPages pages(data_, length);
    tool.writeStdin(data_, length, [&](std::size_t written) {
      pages.release(written);
      if (progress) progress(written, length);
    });
  }
  tool.closeStdin();
}

}  // namespace zuv
