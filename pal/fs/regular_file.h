// regular_file.h - the whole of a small regular file, read once.
//
// For files that a reader parses whole and that another account or a broken
// system could replace by something that never ends: a FIFO (which would
// block the open or the read), a device such as /dev/zero (which would fill
// memory), a directory. Nothing here throws but std::bad_alloc.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace zuv::fs {

/// Reads the regular file at `path` into `text`. False, with `text` empty,
/// when it cannot be opened or read, is no regular file, or holds more than
/// `limit` bytes.
bool readRegularFile(const std::string& path, std::string& text,
                     std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace zuv::fs
