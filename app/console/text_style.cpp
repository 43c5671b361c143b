// text_style.cpp - SGR sequences and the colour flags of the standard streams.
#include "app/console/text_style.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace zuv {
namespace {

constexpr char kEsc = '\x1b';

// Set before other threads exist and only read afterwards.
bool stdoutColours = false;
bool stderrColours = false;

bool enabledFor(const std::ostream& out, bool force) { return force || coloursEnabled(out); }

// One colour pair: the intensity sequence, then the colour sequence.
// `layer` is '4' for the background, '3' for the foreground. A number outside
// 0..7 counts as -1, so that no byte other than a digit can end up in a sequence.
void writePair(std::ostream& out, std::int32_t colour, bool bright, char layer) {
  const bool hasColour = colour >= 0 && colour <= 7;
  if (!hasColour && !bright) return;
  out << kEsc << '[' << (bright ? "1" : "22") << 'm';
  if (hasColour) out << kEsc << '[' << layer << static_cast<char>('0' + colour) << 'm';
}

}  // namespace

void initConsoleColours() {
  stdoutColours = false;
  stderrColours = false;
  if (std::getenv("ZUV_NO_COLOR") != nullptr) return;
  if (std::getenv("ZUV_FORCE_COLOR") != nullptr) {
    setColourUse(true, true);
    return;
  }
  // The conventions of command-line tools: NO_COLOR with any value, and a
  // terminal that declares itself unable to show escape sequences.
  const char* term = std::getenv("TERM");
  if (std::getenv("NO_COLOR") != nullptr || (term != nullptr && std::string(term) == "dumb")) return;
  setColourUse(::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1);
}

void setColourUse(bool stdoutOn, bool stderrOn) {
  stdoutColours = stdoutOn;
  stderrColours = stderrOn;
}

bool coloursEnabled(const std::ostream& stream) {
  if (&stream == &std::cout) return stdoutColours;
  if (&stream == &std::cerr) return stderrColours;
  return false;
}

std::ostream& operator<<(std::ostream& out, const TextStyle& style) {
  if (!enabledFor(out, style.force)) return out;
  writePair(out, style.background, style.backgroundBright, '4');
  writePair(out, style.foreground, style.foregroundBright, '3');
  return out;
}

std::ostream& operator<<(std::ostream& out, const TextAttributes& attributes) {
  if (!enabledFor(out, attributes.force)) return out;
  if (attributes.flags & TextAttributes::kReset) out << kEsc << "[0m";
  if (attributes.flags & TextAttributes::kUnderline) out << kEsc << '[' << (attributes.on ? "4" : "24") << 'm';
  if (attributes.flags & TextAttributes::kBlink) out << kEsc << '[' << (attributes.on ? "5" : "25") << 'm';
  return out;
}

}  // namespace zuv
