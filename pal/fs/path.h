// path.h - textual operations on path strings.
//
// Paths are byte strings with '/' as the only separator. Nothing here touches
// the file system, and nothing throws (beyond memory exhaustion).
#pragma once

#include <string>
#include <vector>

namespace zuv::fs {

/// `path` without trailing '/' while it is longer than one character: "/" and "///" give "/".
std::string stripTrailingSlashes(const std::string& path);
/// Everything after the last '/'; a path without '/' is returned unchanged.
std::string baseName(const std::string& path);
/// Everything before the last '/': "." when there is none; "/" for "/" and for
/// a path whose only '/' is its first character ("/etc" gives "/").
std::string dirName(const std::string& path);
/// True when `path` begins with '/'.
bool isAbsolute(const std::string& path);
/// The non-empty components between '/' characters, in order ("/a//b/" gives a, b).
std::vector<std::string> splitPath(const std::string& path);
/// The components joined with '/', with a leading '/' when `absolute`
/// (no components and `absolute` give "/").
std::string joinPath(const std::vector<std::string>& components, bool absolute);
/// Removes the last component `count` times (cutting at the last '/');
/// when no '/' is left the result is empty.
std::string stripComponents(const std::string& path, unsigned count = 1);

}  // namespace zuv::fs
