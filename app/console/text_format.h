// text_format.h - helpers that build console messages: formatting, wrapping,
// case conversion, number reading, joining and {name} substitution.
//
// Strings are byte strings; lengths and columns count bytes. Nothing here
// throws except std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zuv {

/// printf-style formatting into a new string; the empty string when vsnprintf rejects the format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Word wrapping. The text is cut into lines at `lineBreak`, each line into
/// chunks that end just after a character of `breakChars` (the characters stay
/// at the end of their line). A chunk that does not fit into `width` columns
/// starts a new line, unless it is the first on its line, where it stays whole
/// even when wider. Every output line, the first included, begins with
/// `indentCount` copies of `indentChar`, which are not counted as columns.
/// The last chunk of an input line counts one column more than its length.
std::string wrapText(const std::string& text, unsigned width, unsigned indentCount,
                     const std::string& breakChars, char lineBreak, char indentChar);

/// Lower-cases `text` in place, byte by byte with tolower of the current locale; returns it.
/// `text` wrapped to the console width as the programs print paragraphs:
/// breaks after blanks and hyphens, no indent, "\n" as line break.
std::string wrapParagraph(const std::string& text);

std::string& toLower(std::string& text);
/// Upper-cases `text` in place, byte by byte with toupper of the current locale; returns it.
std::string& toUpper(std::string& text);
/// A lower-cased copy of `text`.
std::string toLowerCopy(const std::string& text);

/// The number at the start of `text` as `int` stream extraction reads it
/// (leading white space, optional sign, decimal digits up to the first other
/// character); `defaultValue` when there are no digits or the number does not fit.
std::int32_t toInt(const std::string& text, std::int32_t defaultValue);

/// Sets `out` to the elements separated by `separator`; with `enclose` the
/// separator also comes first and last. An empty range leaves `out` empty.
/// Returns `out`.
template <typename Range>
std::string& join(const Range& items, std::string_view separator, std::string& out, bool enclose = false) {
  out.clear();
  bool first = true;
  for (const auto& item : items) {
    if (!first || enclose) out += separator;
    out += item;
    first = false;
  }
  if (!first && enclose) out += separator;
  return out;
}

/// Replaces every "{name}" of `text` by its value, entry by entry in key order,
/// never searching a value just inserted for the same pattern. Returns the
/// number of replacements.
std::size_t substitute(std::string& text, const std::map<std::string, std::string>& values);

}  // namespace zuv
