// dir_stack.cpp - push and pop of working directories.
#include "installer/dir_stack.h"

#include "pal/error.h"
#include "pal/fs/fs_ops.h"

namespace zuv {

void DirStack::push(const std::string& dir) {
  std::string current = fs::currentDir();
  fs::changeDir(dir);
  dirs_.push_back(std::move(current));
}

void DirStack::pop() {
  if (dirs_.empty()) throw UsageError("pop() with empty dir stack");
  fs::changeDir(dirs_.back());
  dirs_.pop_back();
}

void DirStackLevel::leave() {
  left_ = true;
  stack_.pop();
}

DirStackLevel::~DirStackLevel() {
  if (left_) return;
  try {
    stack_.pop();
  } catch (const Exception&) {
    // The directory may have gone or be closed to this user (a run started
    // from root's home through su): nothing of the run depends on it.
  }
}

}  // namespace zuv
