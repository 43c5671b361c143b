// info_file.cpp - building and writing the key/value document.
#include "product/info_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "pal/errno_map.h"

namespace zuv {

namespace {

// Owns a descriptor while the file is written; close() reports its failure,
// the destructor only cleans up after an earlier error.
class OutputFd {
 public:
  explicit OutputFd(const std::string& path) : path_(path) {
    // O_TRUNC matters because the document can be shorter than the old file, and any leftover
    // bytes would stay at the end. O_CLOEXEC keeps the descriptor out of child processes started
    // while the file is open. Mode 0644, reduced by the umask, applies only when the file is
    // created.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throwFsError(FsOp::Open, path_, errno);
  }
  OutputFd(const OutputFd&) = delete;
  OutputFd& operator=(const OutputFd&) = delete;
  ~OutputFd() {
    if (fd_ >= 0) ::close(fd_);
  }

  void writeAll(const std::string& data) {
    const char* next = data.data();
    size_t left = data.size();
    while (left > 0) {
      // write may take fewer bytes than asked, so the loop moves forward by what was taken until
      // left reaches zero. For example, 4096 bytes may be taken as 4000 and then 96. On EINTR the
      // same call is retried without moving forward.
      const ssize_t written = ::write(fd_, next, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        throwFsError(FsOp::Other, path_, errno);
      }
      next += written;
      left -= static_cast<size_t>(written);
    }
  }

  // Some file systems (NFS, FUSE) report a failed write-back only here.
  void close() {
    const int fd = fd_;
    // fd_ is cleared before closing, so the destructor never closes the descriptor a second time,
    // even when close throws.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throwFsError(FsOp::Other, path_, errno);
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

void InfoFile::addHeaderLine(const std::string& line) { header_.push_back(line); }

void InfoFile::set(const std::string& key, const std::string& value) {
  // A linear search over the vector keeps keys in first-insertion order, which write depends on; a
  // map would sort them.
  auto found = std::find_if(items_.begin(), items_.end(),
                            [&](const auto& item) { return item.first == key; });
  if (found != items_.end()) {
    found->second = value;
  } else {
    items_.emplace_back(key, value);
  }
}

void InfoFile::addComment(const std::string& key, const std::string& line) {
  // Comments may be added before or after their key is set, or for a key that is never set. write
  // prints them only for keys found in items_.
  comments_[key].push_back(line);
}

std::optional<std::string> InfoFile::value(const std::string& key) const {
  auto found = std::find_if(items_.begin(), items_.end(),
                            [&](const auto& item) { return item.first == key; });
  if (found == items_.end()) return std::nullopt;
  return found->second;
}

void InfoFile::write(std::ostream& out) const {
  for (const std::string& line : header_) out << line << '\n';
  // The separating empty line is written even without header lines, so an empty document is
  // exactly "\n".
  out << '\n';
  for (const auto& [key, value] : items_) {
    auto comments = comments_.find(key);
    if (comments != comments_.end()) {
      for (const std::string& line : comments->second) out << line << '\n';
    }
    out << key << ' ' << value << '\n';
  }
}

std::string InfoFile::text() const {
  std::ostringstream out;
  write(out);
  return out.str();
}

void InfoFile::writeFile(const std::string& path) const {
  OutputFd file(path);
  // The document is rendered into one string and written in a single pass. close is called
  // explicitly so that its failure throws instead of being dropped by the destructor.
  file.writeAll(text());
  file.close();
}

}  // namespace zuv
