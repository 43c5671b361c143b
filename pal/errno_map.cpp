// errno_map.cpp - errno to exception class, per operation.
#include "pal/errno_map.h"

#include <errno.h>

#include "pal/error.h"

namespace zuv {

// Each case throws a subclass for the errno values it lists and otherwise breaks out to the plain
// FsError at the end, so the function never returns.
void throwFsError(FsOp op, const std::string& location, int e) {
  switch (op) {
    case FsOp::OpenNoFollow:
      if (e == ELOOP) throw IsASymlinkError(location, e);
      // After its ELOOP check, OpenNoFollow falls through to the mapping of Open.
      [[fallthrough]];
    case FsOp::Open:
      if (e == EPERM || e == EACCES) throw FileAccessError(location, e);
      if (e == ENOENT) throw NoSuchFileError(location, e);
      if (e == ETXTBSY) throw FileBusyError(location, e);
      break;
    case FsOp::Rename:
      if (e == EXDEV) throw NotSameDeviceError(location, e);
      if (e == EROFS) throw ReadOnlyFileSystemError(location, e);
      break;
    case FsOp::Unlink:
      if (e == EPERM || e == EACCES) throw FileAccessError(location, e);
      break;
    case FsOp::ReadLink:
      if (e == EINVAL) throw NotASymlinkError(location, e);
      // ENOTDIR is also reported as no such file for ReadLink.
      if (e == ENOENT || e == ENOTDIR) throw NoSuchFileError(location, e);
      break;
    case FsOp::MakeLink:
      if (e == EEXIST) throw FileExistsError(location, e);
      break;
    case FsOp::MakeDir:
      if (e == ENOENT) throw NoSuchFileError(location, e);
      if (e == EEXIST) throw FileExistsError(location, e);
      break;
    case FsOp::Stat:
    case FsOp::OpenDir:
      if (e == ENOENT) throw NoSuchFileError(location, e);
      break;
    case FsOp::Other:
      break;
  }
  throw FsError(location, e);
}

void throwOsError(OsOp op, int e) {
  switch (op) {
    // StreamRead and SendSignal share the ESRCH mapping; any other errno for them gives a plain
    // OsError.
    case OsOp::StreamRead:
    case OsOp::SendSignal:
      if (e == ESRCH) throw NoSuchProcessError(e);
      break;
    case OsOp::SocketCreate:
      if (e == EPERM || e == EACCES) throw PermissionError(e);
      // The socket cases end with their own throw, so their unmatched errno values give NetError,
      // not the plain OsError below.
      throw NetError(e);
    case OsOp::SocketBind:
      if (e == EADDRNOTAVAIL) throw NoSuchAddress(e);
      if (e == EPERM || e == EACCES) throw PermissionError(e);
      throw NetError(e);
    case OsOp::SocketConnect:
      if (e == ECONNREFUSED) throw NoPeer(e);
      throw NetError(e);
    case OsOp::Generic:
      break;
  }
  throw OsError(e);
}

// errno is read when this runs, so it must be called before anything else can change errno.
void throwErrno() { throwOsError(OsOp::Generic, errno); }

}  // namespace zuv
