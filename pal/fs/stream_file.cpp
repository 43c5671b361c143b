// stream_file.cpp - read(2), write(2) and fsync on an fs::File, and the fill helpers.
#include "pal/fs/stream_file.h"

#include <errno.h>
#include <unistd.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/pipe.h"
#include "pal/text_domains.h"

namespace zuv::fs {

size_t StreamFile::read(void* buffer, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, count);
    if (n >= 0) return static_cast<size_t>(n);
    // The platform blocks its signals in every thread, so EINTR is rare; a
    // stop and continue can still cause it and must not end the stream.
    if (errno != EINTR) throwOsError(OsOp::StreamRead, errno);
  }
}

size_t StreamFile::write(const void* data, size_t count) {
  for (;;) {
    ssize_t n = ::write(fd_, data, count);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throwErrno();
  }
}

bool StreamFile::sync() {
  if (::fsync(fd_) == 0) return true;
  if (errno == EINVAL) return false;
  throwErrno();
}

void StreamFile::adopt(Pipe& pipe, bool readEnd) {
  if ((readEnd ? pipe.readFd() : pipe.writeFd()) == -1)
    throw UsageError(palText("bad pipe end passed"));
  close();
  adoptDescriptor(readEnd ? pipe.releaseRead() : pipe.releaseWrite());
}

void writeAll(IOutput& output, const void* data, size_t count) {
  const char* next = static_cast<const char*>(data);
  while (count > 0) {
    size_t written = output.write(next, count);
    // write(2) never reports 0 for a non-empty request on files and pipes;
    // an output that does would make this loop spin forever.
    if (written == 0) throwOsError(OsOp::Generic, EIO);
    next += written;
    count -= written;
  }
}

size_t readFull(IInput& input, void* buffer, size_t count) {
  char* next = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < count) {
    size_t n = input.read(next + total, count - total);
    if (n == 0) break;
    total += n;
  }
  return total;
}

}  // namespace zuv::fs
