// terminal.h - the console width and a few operations on the terminal of a standard descriptor.
//
// terminalSize, setEcho and clearScreen throw OsError (errno of the failed
// call) when the descriptor is no terminal or the call fails otherwise.
#pragma once

#include <cstdint>

#include "app/console/text_style.h"

namespace zuv {

/// Rows and columns of a terminal window.
struct TerminalSize {
  std::uint16_t rows = 0;
  std::uint16_t columns = 0;
};

/// Columns of standard output's terminal, fixed during static initialisation
/// (before main); 80 when standard output is no terminal or its terminal reports 0 columns.
unsigned consoleWidth();

/// The window size of the terminal on `stream` (TIOCGWINSZ); throws OsError.
TerminalSize terminalSize(StandardStream stream);

/// Switches the terminal's echo of typed input on or off (TCSAFLUSH); throws OsError.
void setEcho(StandardStream stream, bool on);

/// Writes ESC[2J ESC[H (erase display, cursor home) in one write; throws OsError.
void clearScreen(StandardStream stream);

/// Whether the descriptor of `stream` is a terminal.
bool isTerminal(StandardStream stream);

}  // namespace zuv
