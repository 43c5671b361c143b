// path.cpp - textual path operations.
#include "pal/fs/path.h"

namespace zuv::fs {

std::string stripTrailingSlashes(const std::string& path) {
  std::string result = path;
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  // A trailing slash leaves an empty name: "a/b/" gives "" and "/" gives "".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // The parent of "/" and of "/name" is the root itself, not the empty path.
  if (slash == 0) return "/";
  // Only the last slash is cut, so "/usr//lib" gives "/usr/" and "a/b/" gives "a/b".
  return path.substr(0, slash);
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> components;
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Empty pieces from leading, doubled or trailing slashes are skipped. "." and ".." are kept as
    // they are.
    if (end > start) components.push_back(path.substr(start, end - start));
    // At the last piece, end is path.size(), so start goes one past it and the loop ends.
    start = end + 1;
  }
  return components;
}

// No normalisation: components are joined exactly as given.
std::string joinPath(const std::vector<std::string>& components, bool absolute) {
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < components.size(); ++i) {
    if (i > 0) result += '/';
    result += components[i];
  }
  return result;
}

std::string stripComponents(const std::string& path, unsigned count) {
  std::string result = path;
  for (; count > 0 && !result.empty(); --count) {
    size_t slash = result.rfind('/');
    // Each step cuts at the last '/', including a trailing one. So "a/b/" with count 1 gives
    // "a/b", and "/a" gives "" because its slash is at index 0.
    result.resize(slash == std::string::npos ? 0 : slash);
  }
  return result;
}

}  // namespace zuv::fs
