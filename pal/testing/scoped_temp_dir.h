// scoped_temp_dir.h - test fixtures: a scoped temporary directory, and guards
// that put back an environment variable and the working directory.
//
// Tests only: header-only, included by *_test.cpp files and the test headers
// of the modules, never by a library. Setting a fixture up throws
// std::runtime_error (or std::filesystem::filesystem_error) so that a test
// which cannot build its fixture fails loudly; the destructors never throw.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace zuv::testing {

/// A fresh directory /tmp/zuv_test.XXXXXX that is removed with everything
/// below it when the object goes out of scope, also after a failed assertion.
class ScopedTempDir {
 public:
  /// Makes the directory; throws std::runtime_error when mkdtemp fails.
  ScopedTempDir() {
    std::string pattern = "/tmp/zuv_test.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  /// Removes the tree without following links; a failure is reported on standard error.
  ~ScopedTempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    if (error) std::cerr << "cannot remove the test directory " << path_ << ": " << error.message() << '\n';
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  /// The directory, without a trailing slash.
  const std::string& path() const { return path_; }
  /// path() + "/" + relative; nothing is created.
  std::string path(const std::string& relative) const { return path_ + "/" + relative; }
  /// The same as path(relative).
  std::string operator/(const std::string& relative) const { return path(relative); }

  /// Writes `content` to `relative`, creating missing parent directories, and
  /// gives the file exactly `mode` (umask aside); returns its path. Throws
  /// when the file cannot be written.
  std::string writeFile(const std::string& relative, const std::string& content, mode_t mode = 0644) const {
    const std::string file = path(relative);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file);
    if (::chmod(file.c_str(), mode) != 0) throw std::runtime_error("cannot chmod " + file);
    return file;
  }

  /// Creates the directory `relative` with its missing parents; returns its path.
  std::string makeDir(const std::string& relative) const {
    const std::string dir = path(relative);
    std::filesystem::create_directories(dir);
    return dir;
  }

 private:
  std::string path_;
};

/// Sets or unsets an environment variable and puts its old state back at the end.
class ScopedEnv {
 public:
  /// Sets `name` to `value`, or unsets it for std::nullopt.
  ScopedEnv(std::string name, const std::optional<std::string>& value) : ScopedEnv(std::move(name)) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  /// Leaves `name` as it is; whatever the test sets is undone at the end.
  explicit ScopedEnv(std::string name) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

/// Puts the working directory of the process back at the end.
class ScopedCwd {
 public:
  /// Throws std::filesystem::filesystem_error when the current directory is unknown.
  ScopedCwd() : old_(std::filesystem::current_path()) {}
  ~ScopedCwd() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path old_;
};

/// The whole content of the file at `path`; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zuv::testing
