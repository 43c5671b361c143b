// interruptible_input.cpp - poll() on standard input and an eventfd.
#include "app/console/interruptible_input.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "pal/errno_map.h"

namespace zuv {

// The counter starts at zero, so the descriptor polls readable only after interrupt(); EFD_CLOEXEC
// keeps it out of programs started later.
InterruptibleInput::InterruptibleInput() : wakeFd_(::eventfd(0, EFD_CLOEXEC)) {
  if (wakeFd_ < 0) throwErrno();
}

InterruptibleInput::~InterruptibleInput() { ::close(wakeFd_); }

void InterruptibleInput::interrupt() noexcept {
  // The flag ends later reads before they poll; the eventfd is never read back, so it also stays
  // readable for them.
  interrupted_ = true;
  const std::uint64_t one = 1;
  // The counter only grows; a failed write (it cannot overflow here) changes nothing.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

InterruptibleInput::int_type InterruptibleInput::underflow() {
  while (!interrupted_) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return traits_type::eof();
    }
    // The wake-up descriptor is checked first: after an interruption no byte is taken, even when
    // standard input has data waiting.
    if (fds[1].revents != 0) break;
    if (fds[0].revents == 0) continue;
    const ssize_t got = ::read(STDIN_FILENO, &byte_, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return traits_type::eof();
    setg(&byte_, &byte_, &byte_ + 1);
    return traits_type::to_int_type(byte_);
  }
  return traits_type::eof();
}

}  // namespace zuv
