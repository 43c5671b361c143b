// file_attributes.h - owner and permission bits for creating files and directories.
#pragma once

#include <cstdint>

namespace zuv::fs {

/// Owner and mode given when a file or directory is created or changed.
/// An owner of -1 is "not given"; where an owner is set anyway (because the
/// other one was given), -1 stands for the effective uid or gid of the process.
struct FileAttributes {
  int32_t uid = -1;
  int32_t gid = -1;
  uint32_t mode = 0644;  ///< permission bits (with set-id and sticky bits, mask 07777)

  FileAttributes() = default;
  /// Mode and, optionally, the owner.
  explicit FileAttributes(uint32_t mode, int32_t uid = -1, int32_t gid = -1) : uid(uid), gid(gid), mode(mode) {}

  /// True when uid or gid is given, so that the owner must be set.
  bool hasOwner() const { return uid != -1 || gid != -1; }
};

}  // namespace zuv::fs
