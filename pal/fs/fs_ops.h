// fs_ops.h - file-system operations on paths.
//
// Each operation throws on failure the exception class that errno_map.h
// selects for it (FsError or a subclass, carrying the path the caller gave;
// "from -> to" for a rename), unless stated otherwise below. An existence test
// is not a failure: exists() answers false for a missing path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pal/fs/file_attributes.h"

struct stat;

namespace zuv::fs {

/// renamePath flag: replace an existing target.
inline constexpr uint32_t kRenameOverwrite = 0x4;

/// The working directory; OsError on failure (e.g. when it was removed).
std::string currentDir();
/// chdir; FsError.
void changeDir(const std::string& path);
/// Whether `path` exists (through a final link when `followLinks`); ENOENT and
/// ENOTDIR give false, other failures FsError.
bool exists(const std::string& path, bool followLinks = true);
/// exists() following links.
bool fileExists(const std::string& path);
/// stat or lstat into `record`; NoSuchFileError or FsError.
void statPath(const std::string& path, struct ::stat& record, bool followLinks = true);
/// Renames `from` to `to`. Without kRenameOverwrite an existing target
/// (links followed) throws OsError EEXIST and nothing is renamed. Throws
/// NotSameDeviceError (EXDEV), ReadOnlyFileSystemError (EROFS) or FsError.
void renamePath(const std::string& from, const std::string& to, uint32_t flags = 0);
/// unlink; FileAccessError (EPERM, EACCES) or FsError.
void unlinkPath(const std::string& path);
/// rmdir; FsError.
void removeDir(const std::string& path);
/// Removes a directory with rmdir, anything else (a link itself) with unlink.
void removePath(const std::string& path);
/// Removes `path` and everything below it. Links are removed, never followed,
/// also when `path` itself is a link.
void removeTree(const std::string& path);
/// The target of the link `path` (cut to 4095 bytes); NoSuchFileError (ENOENT,
/// ENOTDIR), NotASymlinkError (EINVAL) or FsError.
std::string readLink(const std::string& path);
/// Makes the symbolic link `linkPath` pointing to `target`; FileExistsError or FsError.
void makeLink(const std::string& linkPath, const std::string& target);
/// mkdir with the attributes' mode (0777 without, less the umask), then the
/// owner when one is given. NoSuchFileError, FileExistsError or FsError.
void makeDir(const std::string& path, const std::optional<FileAttributes>& attributes = std::nullopt);
/// Makes `path` and its missing parents, each with `attributes`.
/// FileExistsError when `path` exists already; FsError.
void makeDirs(const std::string& path, const std::optional<FileAttributes>& attributes = std::nullopt);
/// chmod to the attributes' mode; FsError.
void changeMode(const std::string& path, const FileAttributes& attributes);
/// fchmod to the attributes' mode; FsError naming the descriptor.
void changeMode(int fd, const FileAttributes& attributes);
/// chown; an owner of -1 stands for the effective uid or gid. FsError.
void changeOwner(const std::string& path, const FileAttributes& attributes);
/// fchown, as changeOwner(path); FsError naming the descriptor.
void changeOwner(int fd, const FileAttributes& attributes);
/// mkfifo; FsError.
void makeFifo(const std::string& path, uint32_t mode);
/// realpath: absolute, links and "."/".." resolved; FsError.
std::string canonicalPath(const std::string& path);
/// `path` made absolute: an absolute path only loses empty components; a
/// relative one gets the working directory in front, a first "." standing for
/// it and a first ".." for its parent. Later "." and ".." stay, as a symbolic
/// link before them decides where they lead. RuntimeError "can't expand path,
/// because CWD doesn't exist" when a relative path meets an unreadable
/// working directory.
std::string expandPath(const std::string& path);

}  // namespace zuv::fs
