// pipe.cpp - fs::Pipe over pipe2(2).
#include "pal/fs/pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv::fs {
namespace {

void closeEnd(int& fd) {
  if (fd == -1) return;
  int end = fd;
  fd = -1;
  if (::close(end) != 0) throwErrno();
}

void setCloseOnExec(int fd) {
  int flags = ::fcntl(fd, F_GETFD);
  if (flags == -1 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == -1) throwErrno();
}

}  // namespace

Pipe::Pipe(Pipe&& other) noexcept : read_(other.read_), write_(other.write_) {
  other.read_ = -1;
  other.write_ = -1;
}

Pipe& Pipe::operator=(Pipe&& other) noexcept {
  if (this != &other) {
    closeBoth();
    read_ = other.read_;
    write_ = other.write_;
    other.read_ = -1;
    other.write_ = -1;
  }
  return *this;
}

Pipe::~Pipe() { closeBoth(); }

void Pipe::closeBoth() noexcept {
  if (read_ == -1 && write_ == -1) return;
  try {
    std::cerr << UsageError(palText("One or both Pipe FDs weren't closed")).what() << "\n";
  } catch (...) {
  }
  // Errors of close are of no use here: the descriptors are released either way.
  if (read_ != -1) ::close(read_);
  if (write_ != -1) ::close(write_);
  read_ = -1;
  write_ = -1;
}

void Pipe::create() {
  closeRead();
  closeWrite();
  // Close-on-exec from the start: a child forked by another thread between
  // pipe() and fcntl() would otherwise inherit both ends.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throwErrno();
  read_ = ends[0];
  write_ = ends[1];
}

void Pipe::closeOnExecRead() { setCloseOnExec(read_); }

void Pipe::closeOnExecWrite() { setCloseOnExec(write_); }

void Pipe::closeRead() { closeEnd(read_); }

void Pipe::closeWrite() { closeEnd(write_); }

int Pipe::releaseRead() {
  int fd = read_;
  read_ = -1;
  return fd;
}

int Pipe::releaseWrite() {
  int fd = write_;
  write_ = -1;
  return fd;
}

}  // namespace zuv::fs
