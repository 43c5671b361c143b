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

/// One level of a DirStack for a scope. leave() pops it and throws the error
/// of the directory change; a scope left without leave() (by an exception)
/// pops it in the destructor, which swallows a failure.
class DirStackLevel {
 public:
  DirStackLevel(DirStack& stack, const std::string& dir) : stack_(stack) { stack_.push(dir); }
  ~DirStackLevel();
  DirStackLevel(const DirStackLevel&) = delete;
  DirStackLevel& operator=(const DirStackLevel&) = delete;

  /// Pops the level; throws as DirStack::pop. Once only.
  void leave();

 private:
  DirStack& stack_;
  bool left_ = false;
};

}  // namespace zuv
