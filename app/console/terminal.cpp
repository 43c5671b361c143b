// terminal.cpp - terminal queries and modes through ioctl, termios and isatty.
#include "app/console/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "pal/errno_map.h"
#include "pal/error.h"

namespace zuv {
namespace {

int descriptorOf(StandardStream stream) {
  switch (stream) {
    case StandardStream::Output:
      return STDOUT_FILENO;
    case StandardStream::Error:
      return STDERR_FILENO;
    case StandardStream::Input:
      return STDIN_FILENO;
  }
  return STDIN_FILENO;
}

constexpr unsigned kDefaultWidth = 80;

unsigned measureConsoleWidth() {
  try {
    // A terminal nobody sized (a serial console, a fresh pty) reports 0.
    const unsigned columns = terminalSize(StandardStream::Output).columns;
    return columns != 0 ? columns : kDefaultWidth;
  } catch (const OsError&) {
    return kDefaultWidth;
  }
}

// Fixes the width during static initialisation even when nothing asks for it
// before main; whichever call comes first measures.
[[maybe_unused]] const unsigned widthAtStart = consoleWidth();

}  // namespace

unsigned consoleWidth() {
  static const unsigned width = measureConsoleWidth();
  return width;
}

TerminalSize terminalSize(StandardStream stream) {
  winsize size{};
  if (::ioctl(descriptorOf(stream), TIOCGWINSZ, &size) != 0) throwErrno();
  return TerminalSize{size.ws_row, size.ws_col};
}

void setEcho(StandardStream stream, bool on) {
  const int fd = descriptorOf(stream);
  termios attributes{};
  if (::tcgetattr(fd, &attributes) != 0) throwErrno();
  if (on) {
    attributes.c_lflag |= ECHO;
  } else {
    attributes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  }
  if (::tcsetattr(fd, TCSAFLUSH, &attributes) != 0) throwErrno();
}

void clearScreen(StandardStream stream) {
  static constexpr char kClear[] = "\x1b[2J\x1b[H";
  const ssize_t written = ::write(descriptorOf(stream), kClear, sizeof kClear - 1);
  if (written < 0) throwErrno();
  // A short write leaves a broken sequence on the terminal and sets no errno.
  if (written != sizeof kClear - 1) throwOsError(OsOp::Generic, EIO);
}

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

}  // namespace zuv
