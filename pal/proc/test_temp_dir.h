// test_temp_dir.h - a scoped temporary directory for the tests of this folder.
//
// Tests only. The directory is removed with everything in it when the object
// goes out of scope, also when an assertion failed on the way.
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace zuv::proc::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = "/tmp/zuvpal_proc_test.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    ::nftw(
        path_.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
        16, FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  /// Writes `content` to `name` below the directory and gives it `mode`.
  std::string writeFile(const std::string& name, const std::string& content, mode_t mode = 0644) const {
    const std::string file = *this / name;
    FILE* stream = ::fopen(file.c_str(), "w");
    if (stream == nullptr) throw std::runtime_error("cannot create " + file);
    ::fwrite(content.data(), 1, content.size(), stream);
    ::fclose(stream);
    ::chmod(file.c_str(), mode);
    return file;
  }

  std::string makeDir(const std::string& name) const {
    const std::string dir = *this / name;
    ::mkdir(dir.c_str(), 0755);
    return dir;
  }

 private:
  std::string path_;
};

}  // namespace zuv::proc::testing
