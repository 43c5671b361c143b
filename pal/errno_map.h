// errno_map.h - the one place that chooses the exception class from errno.
//
// Every platform function that fails calls one of these right after the
// failed call, passing the errno it read and the operation it attempted.
#pragma once

#include <string>

namespace zuv {

/// File-system operations whose errno values callers need to tell apart.
enum class FsOp {
  Open,          // EPERM/EACCES: FileAccessError, ENOENT: NoSuchFileError, ETXTBSY: FileBusyError
  OpenNoFollow,  // as Open, and ELOOP: IsASymlinkError
  Rename,        // EXDEV: NotSameDeviceError, EROFS: ReadOnlyFileSystemError
  Unlink,        // EPERM/EACCES: FileAccessError
  ReadLink,      // EINVAL: NotASymlinkError, ENOENT/ENOTDIR: NoSuchFileError
  MakeLink,      // EEXIST: FileExistsError
  MakeDir,       // ENOENT: NoSuchFileError, EEXIST: FileExistsError
  Stat,          // ENOENT: NoSuchFileError
  OpenDir,       // ENOENT: NoSuchFileError
  Other,         // always the plain FsError
};

/// Other system calls with errno values of their own.
enum class OsOp {
  Generic,        // OsError
  StreamRead,     // ESRCH: NoSuchProcessError
  SendSignal,     // ESRCH: NoSuchProcessError
  SocketCreate,   // EPERM/EACCES: PermissionError, else NetError
  SocketBind,     // EADDRNOTAVAIL: NoSuchAddress, EPERM/EACCES: PermissionError, else NetError
  SocketConnect,  // ECONNREFUSED: NoPeer, else NetError
};

/// Throws the FsError subclass that `op` and `errorNumber` select, with `location`.
[[noreturn]] void throwFsError(FsOp op, const std::string& location, int errorNumber);
/// Throws the OsError subclass that `op` and `errorNumber` select.
[[noreturn]] void throwOsError(OsOp op, int errorNumber);
/// Throws OsError for the current errno.
[[noreturn]] void throwErrno();

}  // namespace zuv
