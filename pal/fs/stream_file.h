// stream_file.h - byte stream interfaces and fs::StreamFile, a File that reads and writes.
//
// read() throws NoSuchProcessError for ESRCH (a /proc file of a process that
// ended) and OsError otherwise; write() and sync() throw OsError; adopt() of a
// closed pipe end throws UsageError "bad pipe end passed".
#pragma once

#include <cstddef>

#include "pal/fs/file.h"

namespace zuv::fs {

class Pipe;

/// A source of bytes.
class IInput {
 public:
  virtual ~IInput() = default;
  /// Reads at most `count` bytes into `buffer`; returns how many, 0 at the end of input.
  virtual size_t read(void* buffer, size_t count) = 0;
};

/// A sink of bytes.
class IOutput {
 public:
  virtual ~IOutput() = default;
  /// Writes at most `count` bytes; returns how many were written (may be fewer).
  virtual size_t write(const void* data, size_t count) = 0;
  /// Flushes to the device; false when this kind of output cannot be synced.
  virtual bool sync() = 0;
};

/// Both directions.
class IInOut : public IInput, public IOutput {};

class StreamFile : public File, public IInOut {
 public:
  using File::File;
  StreamFile() = default;
  StreamFile(StreamFile&&) noexcept = default;
  StreamFile& operator=(StreamFile&&) noexcept = default;
  ~StreamFile() override = default;

  void close() override { File::close(); }
  /// One read(2) of at most `count` bytes; 0 at end of file. Interrupted
  /// reads are repeated.
  size_t read(void* buffer, size_t count) override;
  /// One write(2); returns the count written, which may be short. Interrupted
  /// writes are repeated.
  size_t write(const void* data, size_t count) override;
  /// fsync; false when the descriptor cannot be synced (EINVAL, e.g. a pipe).
  bool sync() override;

  /// Closes this stream's descriptor and takes the read end (`readEnd`) or the
  /// write end of `pipe`, leaving -1 there. A closed end: UsageError.
  void adopt(Pipe& pipe, bool readEnd);
};

/// Writes all `count` bytes, repeating short writes; throws what write() throws.
void writeAll(IOutput& output, const void* data, size_t count);
/// Reads until `count` bytes came or a read returned 0; returns the total.
size_t readFull(IInput& input, void* buffer, size_t count);

}  // namespace zuv::fs
