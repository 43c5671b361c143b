// file.cpp - fs::File over open(2), mkostemp and the descriptor calls.
#include "pal/fs/file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/locations.h"
#include "pal/fs/owner.h"
#include "pal/text_domains.h"

namespace zuv::fs {
namespace {

// Maps Access and the kOpen bits onto open(2) flags, always adding O_CLOEXEC. For example, Write
// with kOpenCreate | kOpenTruncate gives O_CLOEXEC | O_WRONLY | O_CREAT | O_TRUNC.
int systemFlags(Access access, uint32_t flags) {
  int result = O_CLOEXEC;
  switch (access) {
    case Access::Read: result |= O_RDONLY; break;
    case Access::Write: result |= O_WRONLY; break;
    case Access::ReadWrite: result |= O_RDWR; break;
  }
  if (flags & kOpenCreate) result |= O_CREAT;
  // kOpenExclusive implies O_CREAT, so it creates the file even without kOpenCreate.
  if (flags & kOpenExclusive) result |= O_CREAT | O_EXCL;
  if (flags & kOpenTruncate) result |= O_TRUNC;
  if (flags & kOpenNoFollow) result |= O_NOFOLLOW;
  return result;
}

}  // namespace

File::File(const std::string& path, Access access, uint32_t flags,
           const std::optional<FileAttributes>& attributes) {
  open(path, access, flags, attributes);
}

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  // Without this check, a self-move would close the descriptor it is about to take.
  if (this != &other) {
    closeReporting();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() { closeReporting(); }

void File::closeReporting() noexcept {
  try {
    // The qualified call skips virtual dispatch, so a subclass's close() override is not run from
    // here.
    File::close();
  } catch (const std::exception& e) {
    try {
      std::cerr << palText("Error closing file:\n\n") << e.what() << "\n";
    } catch (...) {
    }
  }
}

void File::close() {
  if (fd_ == -1) return;
  int fd = fd_;
  // fd_ is reset before close(2), so the File is closed even when the call below throws.
  fd_ = -1;
  // Linux releases the descriptor even when close(2) fails, so it is never retried.
  if (::close(fd) != 0) throwErrno();
}

void File::open(const std::string& path, Access access, uint32_t flags,
                const std::optional<FileAttributes>& attributes) {
  close();
  // The mode takes effect only when the open creates the file, and the umask still applies.
  mode_t mode = attributes ? static_cast<mode_t>(attributes->mode) : 0666;
  int fd = ::open(path.c_str(), systemFlags(access, flags), mode);
  if (fd == -1) throwFsError((flags & kOpenNoFollow) ? FsOp::OpenNoFollow : FsOp::Open, path, errno);
  // The temporary File owns the new descriptor. If setOwner throws, its destructor closes the
  // descriptor, and this object stays closed after the close() above.
  File opened;
  opened.fd_ = fd;
  opened.path_ = path;
  if (attributes && attributes->hasOwner()) detail::setOwner(fd, *attributes, path);
  *this = std::move(opened);
}

void File::makeTemp(std::string& templ) {
  close();
  // A template without '/' goes into tempDir(). For example, "zuvtmp." becomes tempDir() +
  // "/zuvtmp.XXXXXX". A template that holds a '/' is used as given.
  std::string name = templ.find('/') == std::string::npos ? tempDir() + "/" + templ : templ;
  name += "XXXXXX";
  // mkostemp replaces the six X's inside name's buffer and creates the file exclusively.
  int fd = mkostemp(name.data(), O_CLOEXEC);
  // templ is still untouched here, so the error names the caller's template.
  if (fd == -1) throwFsError(FsOp::Other, templ, errno);
  fd_ = fd;
  path_ = name;
  templ = name;
}

void File::truncate(int64_t length) {
  // There is no open check: a closed File passes -1, which fails with EBADF and is thrown as
  // OsError.
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) throwErrno();
}

int64_t File::seek(int64_t offset, int whence) {
  off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (result == static_cast<off_t>(-1)) throwErrno();
  return result;
}

void File::stat(struct ::stat& record) const {
  if (::fstat(fd_, &record) != 0) throwErrno();
}

void File::setAttributes(const FileAttributes& attributes) {
  if (fd_ == -1) throw UsageError(palText("no file opened"));
  // Errors name the opened path, or the descriptor's location for an adopted descriptor that has
  // no path.
  std::string location = path_.empty() ? detail::descriptorLocation(fd_) : path_;
  // Owner first: chown clears the set-id bits that the mode may ask for.
  if (attributes.hasOwner()) detail::setOwner(fd_, attributes, location);
  if (::fchmod(fd_, static_cast<mode_t>(attributes.mode)) != 0) throwFsError(FsOp::Other, location, errno);
}

void File::adoptDescriptor(int fd, const std::string& path) {
  close();
  fd_ = fd;
  path_ = path;
}

int File::release() {
  int fd = fd_;
  fd_ = -1;
  path_.clear();
  return fd;
}

}  // namespace zuv::fs
