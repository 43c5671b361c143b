// interruptible_input.h - standard input that a quit request can cut short.
//
// A question that waits for a line must not keep the program waiting once
// the user asked it to quit. InterruptibleInput reads descriptor 0 through
// poll() together with a wake-up descriptor; after interrupt(), from any
// thread, reading reports the end of input at once and ever after. It reads
// one byte at a time, so nothing beyond the answer is taken from standard
// input (a program started later may read the rest). Construction throws
// OsError when the wake-up descriptor cannot be made; reading errors other
// than EINTR end the input.
//
//   InterruptibleInput input;
//   std::istream in(&input);
//   YesNoQuestion question(text, false, &in);
#pragma once

#include <atomic>
#include <streambuf>

namespace zuv {

class InterruptibleInput : public std::streambuf {
 public:
  InterruptibleInput();
  ~InterruptibleInput() override;
  InterruptibleInput(const InterruptibleInput&) = delete;
  InterruptibleInput& operator=(const InterruptibleInput&) = delete;

  /// Ends the input now and for good; a read that waits returns. Any thread.
  void interrupt() noexcept;
  bool interrupted() const { return interrupted_; }

 protected:
  int_type underflow() override;

 private:
  int wakeFd_;
  std::atomic<bool> interrupted_{false};
  char byte_ = 0;
};

}  // namespace zuv
