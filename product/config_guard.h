// config_guard.h - what the configuration library must not be given.
//
// libconfig follows `@include` directives itself (including a directory ends
// the whole process inside its scanner), stops at a NUL byte of text it is
// given, leaks a string that stands where its grammar allows none, and drops
// an unterminated string at the end without a word. The guard finds these in
// the text before libconfig sees it, with libconfig's own lexical rules:
// comments, strings and their escapes, an `@include` only at the start of a
// line. Nothing here throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zuv {

struct ConfigHazard {
  enum class Kind {
    None,
    /// An `@include` directive; `line` is its line.
    Include,
    /// A NUL byte; `line` is its line.
    NulByte,
    /// The first string that stands where no value may stand, or that the
    /// text ends before it is closed: it starts at `offset`; `line` is the
    /// line where the error is reported (of a misplaced string its closing
    /// quote, as libconfig does; of an unterminated one its start), and
    /// `newlines` how many line ends lie between the two.
    BadString,
    /// A block comment that the text ends before it is closed; `line` is
    /// the line where it starts. libconfig takes it to the end without a
    /// word, where the routine that rewrites the file refuses it.
    UnclosedComment,
  };
  Kind kind = Kind::None;
  int line = 0;
  std::size_t offset = 0;
  int newlines = 0;
  /// Of a bad string: the text ends before it is closed.
  bool unterminated = false;
  /// Of a closed bad string: the offset just past its closing quote.
  std::size_t end = 0;
};

/// The first include or NUL byte of `text`, else its first bad string, else
/// a block comment it ends in, else Kind::None. A text whose earlier part is already wrong may report a
/// string that libconfig never reaches; the caller lets libconfig judge the
/// text before it (configProbe).
ConfigHazard findConfigHazard(std::string_view text);

/// For a bad string: the text before it, its line ends, and a character
/// that is a syntax error wherever it stands. libconfig reports the first
/// error of the whole text on it, at the same line, and leaks nothing.
std::string configProbe(std::string_view text, const ConfigHazard& hazard);

}  // namespace zuv
