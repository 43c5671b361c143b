// dir_stack.cpp - push and pop of working directories.
#include "installer/dir_stack.h"

#include <iostream>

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
  } catch (const Exception& e) {
    std::cerr << "Cannot return to the start directory:\n" << e.what() << std::endl;
  }
}

}  // namespace zuv
