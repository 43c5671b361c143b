// dir.h - fs::Dir, a reader of one directory's entries.
//
// open() throws NoSuchFileError (ENOENT) or FsError with the caller's path;
// next(), the entry operations and close() throw OsError; statEntry() throws
// NoSuchFileError with the entry name for a vanished entry. Calls that need an
// open directory or a current entry throw UsageError without one. The
// destructor never throws: a failing close is reported on standard error.
#pragma once

#include <string>

struct stat;

namespace zuv::fs {

class Dir {
 public:
  Dir() = default;
  /// Opens `path`; throws as open().
  explicit Dir(const std::string& path);
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  ~Dir();

  /// Closes any open stream and opens `path` (links followed).
  void open(const std::string& path);
  /// Closes any open stream and opens the directory that `dirFd` refers to,
  /// through a descriptor of its own (`dirFd` stays the caller's); `path`
  /// names it in errors.
  void open(int dirFd, const std::string& path);
  /// Advances to the next entry other than "." and ".."; false at the end.
  bool next();
  /// The current entry's name; empty before the first next() and after the end.
  const std::string& name() const { return name_; }
  /// Status of the current entry, relative to the directory; a symbolic link
  /// itself unless `followLinks`. UsageError "No valid dir or dir entry selected".
  void statEntry(struct ::stat& record, bool followLinks) const;
  /// Status of the open directory. UsageError "No directory is open".
  void statSelf(struct ::stat& record) const;
  /// Opens the current entry, which must be a directory, into `other`
  /// (closing what it had). UsageError "The Dir object is invalid".
  void openEntry(Dir& other) const;
  /// Closes; no-op when closed; throws OsError.
  void close();

  /// The descriptor of the open directory, -1 when closed.
  int fd() const { return fd_; }
  bool isOpen() const { return stream_ != nullptr; }

 private:
  void adopt(void* stream);

  void* stream_ = nullptr;  ///< the DIR*, null when closed
  int fd_ = -1;
  std::string name_;
};

}  // namespace zuv::fs
