// path_lookup.cpp - PATH search and the execute-permission test.
#include "pal/proc/path_lookup.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuv::proc {

namespace {

// The directory part of an absolute path; the root for a file directly below it.
std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool isExecutable(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return false;
  if (info.st_mode & S_IXOTH) return true;
  if (info.st_uid == ::geteuid() && (info.st_mode & S_IXUSR)) return true;
  if (info.st_gid == ::getegid() && (info.st_mode & S_IXGRP)) return true;
  return false;
}

std::string findInPath(const std::string& name, bool directoryOnly) {
  if (name.empty()) return {};
  if (name.front() == '/') {
    if (!isExecutable(name)) return {};
    return directoryOnly ? directoryOf(name) : name;
  }
  const char* searchPath = ::getenv("PATH");
  if (searchPath == nullptr) return {};

  const std::string entries(searchPath);
  std::string::size_type begin = 0;
  while (begin <= entries.size()) {
    auto end = entries.find(':', begin);
    if (end == std::string::npos) end = entries.size();
    const std::string directory = entries.substr(begin, end - begin);
    // Empty and relative entries are skipped: they name places below the
    // working directory, which may be one that anybody can write (/tmp), and
    // would make a program path that a shell could read as an option.
    if (!directory.empty() && directory.front() == '/') {
      const std::string candidate = directory + "/" + name;
      if (isExecutable(candidate)) return directoryOnly ? directory : candidate;
    }
    begin = end + 1;
  }
  return {};
}

}  // namespace zuv::proc
