// text_style.h - ANSI colours on the standard streams and the decision to use them.
//
// A TextStyle or TextAttributes value written to an output stream becomes
// ECMA-48 SGR escape sequences in that stream, but only when colours are on
// for it (standard output and standard error have one flag each; every other
// stream counts as off) or when the value forces them. Nothing here throws
// unless the stream has exceptions switched on.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace zuv {

/// One of the three standard descriptors.
enum class StandardStream : std::int32_t {
  Output = 0,  ///< descriptor 1
  Error = 1,   ///< descriptor 2
  Input = 2,   ///< descriptor 0
};

/// Foreground and background colour of text. Colours are 0..7 in ANSI order
/// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white) or
/// -1 for "leave unchanged". Build with designated initialisers, e.g.
/// `TextStyle{.foreground = 4, .foregroundBright = true}`.
struct TextStyle {
  /// Colour of the text, or -1.
  std::int32_t foreground = -1;
  /// Bold/bright text (ESC[1m) rather than normal intensity (ESC[22m).
  bool foregroundBright = false;
  /// Colour behind the text, or -1.
  std::int32_t background = -1;
  /// Bright intensity together with the background.
  bool backgroundBright = false;
  /// Write the sequences even when colours are off for the stream.
  bool force = false;
};

/// Text attributes besides colour: reset, underline, blink.
struct TextAttributes {
  static constexpr std::uint32_t kReset = 0x1;      ///< ends every colour and attribute
  static constexpr std::uint32_t kUnderline = 0x2;
  static constexpr std::uint32_t kBlink = 0x4;

  /// Any of kReset, kUnderline, kBlink.
  std::uint32_t flags = 0;
  /// Switch underline or blink on (true) or off (false).
  bool on = true;
  /// Write the sequences even when colours are off for the stream.
  bool force = false;
};

/// Decides both colour flags once at start-up: off when ZUV_NO_COLOR is set
/// (even empty), else on when ZUV_FORCE_COLOR is set, else off when NO_COLOR
/// is set (any value) or TERM is "dumb", else on for each of descriptors 1
/// and 2 that is a terminal.
void initConsoleColours();

/// Sets the colour flags of standard output and standard error directly.
void setColourUse(bool stdoutOn, bool stderrOn);

/// The flag of std::cout or std::cerr (by object identity); false for any other stream.
bool coloursEnabled(const std::ostream& stream);

/// Writes the background, then the foreground sequences of `style` when enabled for `out`.
std::ostream& operator<<(std::ostream& out, const TextStyle& style);

/// Writes reset, underline and blink sequences (in that order) when enabled for `out`.
std::ostream& operator<<(std::ostream& out, const TextAttributes& attributes);

}  // namespace zuv
