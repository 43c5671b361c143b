// dir.cpp - fs::Dir over opendir, readdir and the *at calls.
#include "pal/fs/dir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv::fs {
namespace {

// stream_ is stored as void*, and each use casts it back to DIR* here.
DIR* asDir(void* stream) { return static_cast<DIR*>(stream); }

}  // namespace

Dir::Dir(const std::string& path) { open(path); }

// close() may throw OsError, and the destructor reports it; the inner try keeps a failing write to
// std::cerr from escaping.
Dir::~Dir() {
  try {
    close();
  } catch (const std::exception& e) {
    try {
      std::cerr << palText("Error closing directory:\n\n") << e.what() << "\n";
    } catch (...) {
    }
  }
}

// Sets the stream, clears the entry name and leaves fd_ at -1; each caller sets fd_ right after
// this call.
void Dir::adopt(void* stream) {
  stream_ = stream;
  fd_ = -1;
  name_.clear();
}

void Dir::open(const std::string& path) {
  close();
  // opendir opens with O_CLOEXEC in glibc.
  DIR* stream = ::opendir(path.c_str());
  if (!stream) throwFsError(FsOp::OpenDir, path, errno);
  // dirfd returns the descriptor the stream itself uses, so a later closedir releases it too.
  int fd = ::dirfd(stream);
  if (fd == -1) {
    // errno is saved first because closedir may change it.
    int error = errno;
    ::closedir(stream);
    throwFsError(FsOp::Other, path, error);
  }
  adopt(stream);
  fd_ = fd;
}

void Dir::open(int dirFd, const std::string& path) {
  close();
  // Opening "." relative to dirFd yields a second descriptor for the same directory, so closing
  // this Dir leaves the caller's dirFd open.
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) throwFsError(FsOp::OpenDir, path, errno);
  DIR* stream = ::fdopendir(fd);
  // Until fdopendir succeeds, no stream owns fd, so it is closed by hand on failure.
  if (!stream) {
    const int error = errno;
    ::close(fd);
    throwFsError(FsOp::OpenDir, path, error);
  }
  adopt(stream);
  fd_ = fd;
}

bool Dir::next() {
  if (!stream_) throw UsageError(palText("No directory is open"));
  for (;;) {
    // readdir returns null both at the end and on error; clearing errno first lets the two cases
    // be told apart.
    errno = 0;
    dirent* entry = ::readdir(asDir(stream_));
    if (!entry) {
      name_.clear();
      if (errno != 0) throwErrno();
      return false;
    }
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    name_ = entry->d_name;
    return true;
  }
}

void Dir::statEntry(struct ::stat& record, bool followLinks) const {
  if (!stream_ || name_.empty()) throw UsageError(palText("No valid dir or dir entry selected"));
  // The entry name is resolved against the open directory through fd_, not against the working
  // directory.
  if (::fstatat(fd_, name_.c_str(), &record, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0) return;
  // Only ENOENT goes through throwFsError with the bare entry name, which gives NoSuchFileError;
  // other errors become OsError.
  if (errno == ENOENT) throwFsError(FsOp::Stat, name_, errno);
  throwErrno();
}

void Dir::statSelf(struct ::stat& record) const {
  if (!stream_) throw UsageError(palText("No directory is open"));
  if (::fstat(fd_, &record) != 0) throwErrno();
}

void Dir::openEntry(Dir& other) const {
  if (!stream_ || name_.empty()) throw UsageError(palText("The Dir object is invalid"));
  other.close();
  // O_DIRECTORY: an entry that is no directory (a FIFO above all, which would
  // block the open) fails at once with ENOTDIR.
  int fd = ::openat(fd_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) throwErrno();
  DIR* stream = ::fdopendir(fd);
  if (!stream) {
    int error = errno;
    ::close(fd);
    throwOsError(OsOp::Generic, error);
  }
  other.adopt(stream);
  other.fd_ = fd;
}

void Dir::close() {
  if (!stream_) return;
  DIR* stream = asDir(stream_);
  // State is cleared before closedir, so the Dir counts as closed even when closedir fails and
  // close() throws.
  stream_ = nullptr;
  fd_ = -1;
  name_.clear();
  if (::closedir(stream) != 0) throwErrno();
}

}  // namespace zuv::fs
