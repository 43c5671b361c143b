// image_span.h - fs::ImageSpan: where bytes of the running program's image lie
// in its executable file.
//
// Data linked into the program (an embedded archive, say) can then be read
// with read(2) from the file instead of through the memory mapping, which
// copies faster into a pipe and leaves the process's memory untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include "pal/fs/file.h"

namespace zuv::fs {

/// The executable file, open for reading, and the offset of a range of the
/// image in it.
struct ImageSpan {
  File file;
  int64_t offset = 0;
};

/// Finds the file range of the `size` bytes at `data`, which must lie in a
/// loaded segment's file-backed part. Opens the executable through
/// /proc/self/exe and checks that the first and last bytes of the range in
/// the file equal those in memory. Returns nothing when the range is not in
/// the image, /proc is missing or anything does not match; never throws.
std::optional<ImageSpan> findImageSpan(const void* data, std::size_t size);

}  // namespace zuv::fs
