// dir_stack.h - a stack of working directories to return to.
#pragma once

#include <deque>
#include <string>

namespace zuv {

class DirStack {
 public:
  /// Records the current directory, then changes into `dir`.
  /// Throws the error of the directory query or change; nothing is recorded then.
  void push(const std::string& dir);
  /// Changes back to the most recently recorded directory and drops it.
  /// An empty stack throws UsageError "pop() with empty dir stack".
  void pop();
  bool empty() const { return dirs_.empty(); }

 private:
  std::deque<std::string> dirs_;
};

/// Pops one level of a DirStack when the scope ends, whatever way it ends.
class DirStackLevel {
 public:
  DirStackLevel(DirStack& stack, const std::string& dir) : stack_(stack) { stack_.push(dir); }
  ~DirStackLevel();
  DirStackLevel(const DirStackLevel&) = delete;
  DirStackLevel& operator=(const DirStackLevel&) = delete;

 private:
  DirStack& stack_;
};

}  // namespace zuv
