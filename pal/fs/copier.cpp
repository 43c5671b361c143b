// copier.cpp - fs::Copier: data in buffer-sized pieces, then owner and mode.
#include "pal/fs/copier.h"

#include <sys/stat.h>

#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/stream_file.h"
#include "pal/text_domains.h"

namespace zuv::fs {
namespace {

[[noreturn]] void throwBadBuffer() {
  throw UsageError(palText("bad buffer passed to Copier instance"));
}

// Runs `work`, then closes `file`, a handle this copier opened. When `work`
// throws, the close is quiet so that a close error cannot replace the
// exception already on its way; otherwise a close error is thrown.
template <typename Work>
void closeAfter(File& file, Work&& work) {
  try {
    work();
  } catch (...) {
    try {
      file.close();
    } catch (...) {
    }
    throw;
  }
  file.close();
}

// Opening the destination truncates it: were it the source itself, its data
// would be lost before a byte was read.
void refuseSameFile(const File& source, const std::string& destination) {
  struct stat in, out;
  source.stat(in);
  if (!exists(destination)) return;
  statPath(destination, out);
  if (in.st_dev == out.st_dev && in.st_ino == out.st_ino)
    throw UsageError(palText("Copier: source and destination are the same file"));
}

}  // namespace

Copier::Copier(uint32_t options, size_t bufferSize) : options_(options) {
  if (bufferSize == 0) throwBadBuffer();
  ownBuffer_ = std::make_unique<char[]>(bufferSize);
  buffer_ = ownBuffer_.get();
  size_ = bufferSize;
}

Copier::Copier(void* buffer, size_t bufferSize, uint32_t options)
    : buffer_(static_cast<char*>(buffer)), size_(bufferSize), options_(options) {
  if (!buffer_ || size_ == 0) throwBadBuffer();
}

FileAttributes Copier::attributesOf(const File& source, const std::optional<FileAttributes>& given) const {
  if (given) return *given;
  struct stat record;
  source.stat(record);
  return FileAttributes(record.st_mode & 07777, static_cast<int32_t>(record.st_uid),
                        static_cast<int32_t>(record.st_gid));
}

void Copier::copyData(File& source, File& destination) {
  // StreamFile only adds calls on the descriptor; lend the descriptors to
  // stream objects and take them back whatever happens.
  StreamFile in, out;
  in.adoptDescriptor(source.fd());
  out.adoptDescriptor(destination.fd());
  try {
    for (size_t n; (n = in.read(buffer_, size_)) > 0;) writeAll(out, buffer_, n);
  } catch (...) {
    in.release();
    out.release();
    throw;
  }
  in.release();
  out.release();
}

void Copier::applyAttributes(File& destination, const FileAttributes& attributes) {
  // Owner first: chown clears set-id bits that the mode may carry.
  if (options_ & kCopyOwner) changeOwner(destination.fd(), attributes);
  if (options_ & kCopyMode) changeMode(destination.fd(), attributes);
}

void Copier::copy(File& source, File& destination, const std::optional<FileAttributes>& sourceAttributes) {
  FileAttributes attributes = attributesOf(source, sourceAttributes);
  copyData(source, destination);
  applyAttributes(destination, attributes);
}

void Copier::copy(const std::string& source, File& destination,
                  const std::optional<FileAttributes>& sourceAttributes) {
  File in(source, Access::Read, (options_ & kCopyLinks) ? kOpenNoFollow : 0);
  closeAfter(in, [&] { copy(in, destination, sourceAttributes); });
}

void Copier::copy(File& source, const std::string& destination,
                  const std::optional<FileAttributes>& sourceAttributes) {
  FileAttributes attributes = attributesOf(source, sourceAttributes);
  refuseSameFile(source, destination);
  // Set-id bits only by an explicit kCopyMode, never by creation alone.
  File out(destination, Access::Write, kOpenCreate | kOpenTruncate, FileAttributes(attributes.mode & 0777));
  closeAfter(out, [&] {
    copyData(source, out);
    applyAttributes(out, attributes);
  });
}

void Copier::copy(const std::string& source, const std::string& destination,
                  const std::optional<FileAttributes>& sourceAttributes) {
  File in;
  try {
    in.open(source, Access::Read, (options_ & kCopyLinks) ? kOpenNoFollow : 0);
  } catch (const IsASymlinkError&) {
    copyLink(source, destination);
    return;
  }
  closeAfter(in, [&] { copy(in, destination, sourceAttributes); });
}

void Copier::copyLink(const std::string& source, const std::string& destination) {
  std::string target = readLink(source);
  try {
    makeLink(destination, target);
  } catch (const FileExistsError&) {
    if (!(options_ & kOverwriteLinks)) throw;
    unlinkPath(destination);
    makeLink(destination, target);
  }
}

}  // namespace zuv::fs
