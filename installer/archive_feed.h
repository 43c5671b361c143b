// archive_feed.h - the contained archive, fed to a tool's standard input.
//
// The archive lies in the executable's image. Fed from the executable file
// (found on the first feed) it reaches the tool faster than from memory;
// where the file cannot be found, the bytes in memory are fed and the pages
// already consumed are given back, so the installer's memory does not grow
// with the payload.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "pal/fs/image_span.h"
#include "pal/proc/piped_child.h"

namespace zuv {

class ArchiveFeed {
 public:
  ArchiveFeed(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t size() const { return size_; }

  /// Writes the first `length` bytes of the archive to the standard input of
  /// `tool` (started with proc::StdinPipe), then closes it; `progress` gets
  /// the count written so far. OsError from writing (EPIPE when the tool
  /// stopped reading).
  void feed(proc::PipedChild& tool, std::size_t length,
            const std::function<void(std::size_t written, std::size_t length)>& progress = nullptr);

 private:
  const unsigned char* data_;
  std::size_t size_;
  /// The archive's range in the executable file, looked for on the first feed.
  std::optional<std::optional<fs::ImageSpan>> imageSpan_;
};

}  // namespace zuv
