// test_tree.h - fixture directory trees for the tests of this folder.
//
// Tests only. A TempTree is a fresh directory that is removed with everything
// in it when the object goes out of scope, also after a failed assertion.
// ScopedPath replaces PATH for its lifetime.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace zuv::testing {

class TempTree {
 public:
  TempTree() {
    std::string pattern = "/tmp/zuv_linuxinfo_test.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  /// Writes `content` to `relative`, creating parent directories.
  void file(const std::string& relative, const std::string& content) const {
    const std::filesystem::path target = path(relative);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
  }

  /// An executable shell stand-in at `relative`.
  void program(const std::string& relative) const {
    file(relative, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(path(relative), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
  }

  void dir(const std::string& relative) const { std::filesystem::create_directories(path(relative)); }

  /// A symbolic link at `relative` pointing to `target` (which need not exist).
  void link(const std::string& relative, const std::string& target) const {
    const std::filesystem::path at = path(relative);
    std::filesystem::create_directories(at.parent_path());
    std::filesystem::create_symlink(target, at);
  }

 private:
  std::string root_;
};

class ScopedPath {
 public:
  explicit ScopedPath(const std::string& value) {
    if (const char* old = ::getenv("PATH")) old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~ScopedPath() {
    if (old_) {
      ::setenv("PATH", old_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace zuv::testing
