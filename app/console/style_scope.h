// style_scope.h - a scope object that colours the text written inside it.
//
// Creating a StyleScope writes its TextStyle to its stream; destroying it
// writes the reset sequence (with the style's force) to the same stream. Both
// follow the colour flags of text_style.h, so with colours off nothing but the
// text itself reaches the stream. Creating a scope throws only when its
// stream has exceptions switched on; destroying one never throws.
//
// Usage: copy one of the process-wide styles into a local scope around the
// coloured text:
//
//   { StyleScope s(errorStyle); std::cerr << "message\n"; }
//
// or use a style's colours on the other standard stream:
//
//   { StyleScope s(warningStyle, std::cout); std::cout << "warning\n"; }
//
// or name the style and stream yourself:
//
//   { StyleScope s(TextStyle{.foreground = 4, .foregroundBright = true}, std::cout); ... }
#pragma once

#include <iosfwd>

#include "app/console/text_style.h"

namespace zuv {

/// Colours the text written to one stream while it lives.
class StyleScope {
 public:
  /// Writes `style` to `stream`; the stream must outlive the scope.
  StyleScope(const TextStyle& style, std::ostream& stream);
  /// Same style and stream as `other`; writes the style again (a new scope).
  StyleScope(const StyleScope& other);
  /// The style of `other` on another stream, e.g. `StyleScope s(warningStyle, std::cout)`.
  StyleScope(const StyleScope& other, std::ostream& stream);
  StyleScope& operator=(const StyleScope&) = delete;
  /// Writes TextAttributes{reset, on, force of the style}; stream errors are swallowed.
  ~StyleScope();

  /// The style this scope writes.
  const TextStyle& style() const { return style_; }
  /// The stream this scope colours.
  std::ostream& stream() const { return *stream_; }

  /// Key that only the definitions of the process-wide styles can make.
  class ProcessWideKey {
    constexpr ProcessWideKey() = default;
    friend struct ProcessWideStyles;
  };
  /// For the process-wide styles only: writes nothing and is constant-initialised,
  /// so that the styles exist before any dynamic initialiser copies them.
  /// Colours are off at that time, so the writing constructor would write nothing either.
  constexpr StyleScope(const TextStyle& style, std::ostream& stream, ProcessWideKey)
      : style_(style), stream_(&stream) {}

 private:
  TextStyle style_;
  std::ostream* stream_;
};

/// Green on standard output: the word "succeeded".
extern const StyleScope successStyle;
/// Bright red on standard error: errors and the word "failed".
extern const StyleScope errorStyle;
/// Yellow on standard error: warnings.
extern const StyleScope warningStyle;
/// Cyan on standard output: step and detail lines beginning with "-- ".
extern const StyleScope detailStyle;

}  // namespace zuv
