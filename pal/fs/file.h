// file.h - fs::File, the owner of one file descriptor.
//
// Every descriptor is opened close-on-exec; it reaches a child only through an
// explicit redirection. open() and makeTemp() throw the FsError subclass that
// errno selects, carrying the caller's path; the descriptor operations throw
// OsError; setAttributes() on a closed file throws UsageError. The destructor
// never throws: a failing close is reported on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pal/fs/file_attributes.h"

struct stat;

namespace zuv::fs {

/// Access mode of File::open.
enum class Access : int { Read = 0, Write = 1, ReadWrite = 2 };

/// Open flags of File::open (bits, combine with |).
inline constexpr uint32_t kOpenCreate = 0x1;     ///< create when missing (O_CREAT)
inline constexpr uint32_t kOpenExclusive = 0x2;  ///< create, fail when it exists (O_CREAT|O_EXCL)
inline constexpr uint32_t kOpenTruncate = 0x4;   ///< truncate (O_TRUNC)
inline constexpr uint32_t kOpenNoFollow = 0x8;   ///< do not follow a final symbolic link (O_NOFOLLOW)

class File {
 public:
  File() = default;
  /// Opens as open(); throws as open().
  File(const std::string& path, Access access, uint32_t flags = 0,
       const std::optional<FileAttributes>& attributes = std::nullopt);
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  /// Takes the other file's descriptor; the other is closed afterwards.
  File(File&& other) noexcept;
  /// Closes this file (reporting a failure on standard error) and takes the other's descriptor.
  File& operator=(File&& other) noexcept;
  /// Closes; a failure is written to standard error and swallowed.
  virtual ~File();

  /// Closes; no-op when closed. The descriptor is -1 afterwards even when
  /// close(2) failed, which throws OsError.
  virtual void close();

  /// Closes any open descriptor, then opens `path` with mode bits of
  /// `attributes` (0666 without, less the umask). With attributes naming an
  /// owner the owner is set afterwards. Throws FileAccessError (EPERM, EACCES),
  /// NoSuchFileError (ENOENT), FileBusyError (ETXTBSY), IsASymlinkError (ELOOP
  /// with kOpenNoFollow), else FsError, each with `path`.
  void open(const std::string& path, Access access, uint32_t flags = 0,
            const std::optional<FileAttributes>& attributes = std::nullopt);
  /// Creates and opens a new unique file from `templ` + "XXXXXX" (put into the
  /// temporary directory when `templ` holds no '/'); `templ` receives the name.
  /// Throws FsError with the template.
  void makeTemp(std::string& templ);
  /// Sets the length; throws OsError.
  void truncate(int64_t length);
  /// Moves the offset (whence 0 from start, 1 from current, 2 from end) and
  /// returns the new offset; throws OsError.
  int64_t seek(int64_t offset, int whence);
  /// fstat into `record`; throws OsError.
  void stat(struct ::stat& record) const;
  /// Sets the mode and, when one is given, the owner. Closed: UsageError
  /// "no file opened"; failures: FsError with the path.
  void setAttributes(const FileAttributes& attributes);

  /// Takes ownership of descriptor `fd` after closing the current one.
  void adoptDescriptor(int fd, const std::string& path = std::string());
  /// Gives up ownership: returns the descriptor and leaves the file closed.
  int release();

  /// The descriptor, -1 when closed.
  int fd() const { return fd_; }
  bool isOpen() const { return fd_ != -1; }
  /// The path given to open() or made by makeTemp(); empty for an adopted descriptor.
  const std::string& path() const { return path_; }

 protected:
  /// Closes without throwing; a failure goes to standard error as "Error closing file:".
  void closeReporting() noexcept;

  int fd_ = -1;
  std::string path_;
};

}  // namespace zuv::fs
