// held_dir.cpp - checked directory walk and descriptor-relative file operations.
#include "pal/fs/held_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <deque>

#include "pal/errno_map.h"
#include "pal/error.h"

namespace zuv::fs {

namespace {
// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::deque<std::string> componentsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::string::size_type start = 0;
  while (start <= path.size()) {
    const std::string::size_type end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string joined(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string parentOf(const std::string& dir) {
  const std::string::size_type cut = dir.rfind('/');
  // "/a/b" gives "/a", while "/a" and "/" both give "/".
  return cut == 0 || cut == std::string::npos ? "/" : dir.substr(0, cut);
}

File adopt(int fd, const std::string& where, FsOp op) {
  // This must run right after the call that made fd, because a failure is reported with the errno
  // that call left.
  if (fd < 0) throwFsError(op, where, errno);
  File file;
  file.adoptDescriptor(fd, where);
  return file;
}

File openPath(int dirFd, const std::string& name, const std::string& where) {
  // O_PATH with O_NOFOLLOW opens a symbolic link itself, so stat on the result shows the link, not
  // its target.
  return adopt(::openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), where, FsOp::OpenNoFollow);
}

std::string readLinkAt(int dirFd, const std::string& name, const std::string& where) {
  char target[4096];
  const ssize_t length = ::readlinkat(dirFd, name.c_str(), target, sizeof target);
  if (length < 0) throwFsError(FsOp::ReadLink, where, errno);
  // A result that fills the whole buffer may be cut, so it is refused; targets of up to 4095 bytes
  // come back whole.
  if (static_cast<std::size_t>(length) == sizeof target) throwFsError(FsOp::ReadLink, where, ENAMETOOLONG);
  return std::string(target, static_cast<std::size_t>(length));
}

/// Six characters for a new name. Unpredictable where the kernel has
/// getrandom; the exclusive creation keeps a guessed name harmless anyway.
std::string randomSuffix(unsigned attempt) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  // Used when getrandom does not give all six bytes at once, for instance when GRND_NONBLOCK makes
  // it fail rather than wait; the attempt number makes each retry differ.
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u ^
                             (static_cast<unsigned long long>(::getpid()) << 20) ^ attempt * 40503u;
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      mix ^= mix >> 29;
    }
  }
  std::string suffix;
  // sizeof counts the terminating null, so each byte picks one of the 62 characters by remainder.
  for (unsigned char byte : bytes) suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return suffix;
}
}  // namespace

bool othersCanChange(const struct stat& status, const DirectoryTrust& trust) {
  // The owner test comes first, so a sticky directory of another account is still changeable. For
  // example, 0775 with owner 1000 and group 100 under trust {1000, 1000} is changeable through
  // group 100.
  if (status.st_uid != 0 && status.st_uid != trust.uid) return true;
  if (status.st_mode & S_ISVTX) return false;
  if (status.st_mode & S_IWOTH) return true;
  const bool privateGroup = trust.privateGroup && status.st_gid == *trust.privateGroup;
  return (status.st_mode & S_IWGRP) && !privateGroup;
}

HeldDirectory openHeldDirectory(const std::string& path, const DirectoryTrust& trust, bool create,
                                bool followFinalLink, bool checkFinal) {
  if (path.empty() || path.front() != '/') throw UsageError("openHeldDirectory: not an absolute path: " + path);
  HeldDirectory result;
  std::deque<std::string> rest = componentsOf(path);
  std::string where = "/";
  File current = adopt(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), "/", FsOp::Open);
  int links = 0;
  // On a changeable directory this records its printed name; each caller then returns result at
  // once with dir still closed.
  auto refuseChangeable = [&](const File& dir, const std::string& name) {
    struct stat status;
    dir.stat(status);
    if (!othersCanChange(status, trust)) return false;
    result.changeable = name;
    return true;
  };
  if (refuseChangeable(current, where)) return result;
  while (!rest.empty()) {
    const std::string name = rest.front();
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      where = parentOf(where);
      // ".." is taken from the held descriptor, so it leaves the directory the walk really
      // reached.
      current = adopt(::openat(current.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC), where, FsOp::Open);
      continue;
    }
    const std::string next = joined(where, name);
    // Reset for each component, so only the last component's creation is reported.
    result.created = false;
    File entry;
    try {
      entry = openPath(current.fd(), name, next);
    } catch (const NoSuchFileError&) {
      if (!create) throw;
      const bool made = ::mkdirat(current.fd(), name.c_str(), 0700) == 0;
      // EEXIST means another process made the directory in between; it is accepted, opened again
      // and checked like any other entry.
      if (!made && errno != EEXIST) throwFsError(FsOp::MakeDir, next, errno);
      result.created = made;
      entry = openPath(current.fd(), name, next);
    }
    struct stat status;
    entry.stat(status);
    if (S_ISLNK(status.st_mode)) {
      if (rest.empty() && !followFinalLink) {
        result.finalLink = true;
        return result;
      }
      // Links are counted over the whole walk, and the ELOOP error names the full path that was
      // given.
      if (++links > kMaxLinks) throwFsError(FsOp::Other, path, ELOOP);
      const std::string target = readLinkAt(current.fd(), name, next);
      std::deque<std::string> parts = componentsOf(target);
      // With a link to "x/y" and rest {"z"}, rest becomes {"x", "y", "z"}. It is resolved from the
      // directory holding the link, or from "/" again when the target is absolute.
      rest.insert(rest.begin(), parts.begin(), parts.end());
      if (!target.empty() && target.front() == '/') {
        where = "/";
        current = adopt(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), "/", FsOp::Open);
      }
      continue;
    }
    if (!S_ISDIR(status.st_mode)) throwFsError(FsOp::Other, next, ENOTDIR);
    // The directories reached through link targets also pass through here, so they are checked
    // too.
    if ((checkFinal || !rest.empty()) && refuseChangeable(entry, next)) return result;
    current = std::move(entry);
    where = next;
  }
  // The walk holds O_PATH descriptors; the caller needs one that lists and locks.
  result.dir = adopt(::openat(current.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), where, FsOp::OpenDir);
  return result;
}

File makeTempDirAt(const File& parent, const std::string& prefix, std::string& name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = prefix + randomSuffix(attempt);
    if (::mkdirat(parent.fd(), name.c_str(), 0700) == 0)
      return openSubdirectory(parent, name, parent.path());
    // Only EEXIST leads to another name; after 100 collisions the error names the pattern with
    // "XXXXXX".
    if (errno != EEXIST) throwFsError(FsOp::MakeDir, joined(parent.path(), name), errno);
  }
  throwFsError(FsOp::MakeDir, joined(parent.path(), prefix + "XXXXXX"), EEXIST);
}

File openSubdirectory(const File& parent, const std::string& name, const std::string& where,
                      bool create, mode_t mode) {
  const std::string path = joined(where, name);
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // O_NOFOLLOW makes a link at this name fail with ELOOP instead of being opened.
  int fd = ::openat(parent.fd(), name.c_str(), flags);
  if (fd < 0 && errno == ENOENT && create) {
    // mode is still reduced by the umask. On EEXIST the entry that another process made is opened
    // instead.
    if (::mkdirat(parent.fd(), name.c_str(), mode) != 0 && errno != EEXIST)
      throwFsError(FsOp::MakeDir, path, errno);
    fd = ::openat(parent.fd(), name.c_str(), flags);
  }
  // A link named like the directory is refused, not followed.
  if (fd < 0 && errno == ELOOP) throwFsError(FsOp::Other, path, ENOTDIR);
  return adopt(fd, path, FsOp::OpenDir);
}

void replaceFileAt(const File& dir, const std::string& name, const std::string& text,
                   const std::string& where, mode_t mode) {
  const std::string path = joined(where, name);
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = "." + name + "." + randomSuffix(attempt);
    // O_EXCL with O_NOFOLLOW never opens an existing entry; after 100 collisions fd stays -1 and
    // adopt throws with the last errno.
    fd = ::openat(dir.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) throwFsError(FsOp::Open, path, errno);
  }
  File file = adopt(fd, path, FsOp::Open);
  auto removeTemporary = [&] { ::unlinkat(dir.fd(), temporary.c_str(), 0); };
  try {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t written = ::write(file.fd(), text.data() + done, text.size() - done);
      // Partial writes and interruptions by a signal are retried until all of the text is written.
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) throwFsError(FsOp::Other, path, errno);
      done += static_cast<std::size_t>(written);
    }
    // Sets the exact mode, since the mode given to openat was reduced by the umask.
    if (::fchmod(file.fd(), mode) != 0) throwFsError(FsOp::Other, path, errno);
    file.close();
    // renameat replaces the directory entry at name, whatever it is, without following or opening
    // it.
    if (::renameat(dir.fd(), temporary.c_str(), dir.fd(), name.c_str()) != 0)
      throwFsError(FsOp::Rename, path, errno);
  } catch (...) {
    // Any failure, the rename's included, unlinks the temporary before the exception goes on.
    removeTemporary();
    throw;
  }
}

}  // namespace zuv::fs
