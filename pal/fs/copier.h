// copier.h - fs::Copier, copies the contents, owner and mode of one file to another.
//
// A copier built without a usable buffer throws UsageError. Opening, reading
// and writing throw what File, StreamFile and the path operations throw. When a
// step fails, the handles the copier opened are closed (their close errors are
// ignored) and the first exception is passed on. Handles passed in by the
// caller are read or written from their current offset and left open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pal/fs/file_attributes.h"

namespace zuv::fs {

class File;

/// Option bits of Copier.
inline constexpr uint32_t kCopyLinks = 0x1;        ///< a source path that is a symbolic link is copied as a link
inline constexpr uint32_t kOverwriteLinks = 0x2;   ///< with kCopyLinks: replace an existing destination
inline constexpr uint32_t kCopyOwner = 0x4;        ///< give the destination the source's uid and gid
inline constexpr uint32_t kCopyMode = 0x8;         ///< give the destination the source's mode (mask 07777)

class Copier {
 public:
  /// A copier with a buffer of its own of `bufferSize` bytes (UsageError when 0).
  explicit Copier(uint32_t options = 0, size_t bufferSize = 64 * 1024);
  /// A copier using the caller's buffer, which must outlive it (UsageError when null or empty).
  Copier(void* buffer, size_t bufferSize, uint32_t options = 0);

  /// Copies what is left of `source` into `destination`. `sourceAttributes`,
  /// when given, replaces the source's fstat for owner and mode.
  void copy(File& source, File& destination,
            const std::optional<FileAttributes>& sourceAttributes = std::nullopt);
  /// Opens `source` (read only) and copies it into `destination`.
  void copy(const std::string& source, File& destination,
            const std::optional<FileAttributes>& sourceAttributes = std::nullopt);
  /// Copies `source` into `destination`, created or truncated with the source's mode.
  void copy(File& source, const std::string& destination,
            const std::optional<FileAttributes>& sourceAttributes = std::nullopt);
  /// Copies the file at `source` to `destination`; with kCopyLinks a link is copied as a link.
  void copy(const std::string& source, const std::string& destination,
            const std::optional<FileAttributes>& sourceAttributes = std::nullopt);

 private:
  FileAttributes attributesOf(const File& source, const std::optional<FileAttributes>& given) const;
  void copyData(File& source, File& destination);
  void applyAttributes(File& destination, const FileAttributes& attributes);
  void copyLink(const std::string& source, const std::string& destination);

  std::unique_ptr<char[]> ownBuffer_;
  char* buffer_ = nullptr;
  size_t size_ = 0;
  uint32_t options_ = 0;
};

}  // namespace zuv::fs
