// text_fields.h - the small text rules of the release-file readers.
//
// Splitting lines into fields, walking the lines of key-value files,
// scanf-style reading of release numbers and the quote handling of key-value
// files. Nothing here throws, apart from what a caller's callback throws.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zuv {

/// The pieces of `text` between `separator`s; with `trim`, white space is cut
/// from both ends of each piece. Empty pieces are always dropped.
std::vector<std::string> splitFields(std::string_view text, char separator, bool trim);

/// The text of the release file at `path`: empty when it is missing,
/// unreadable, no regular file (a FIFO, /dev/zero) or larger than 1 MiB,
/// which no release file is.
std::string releaseFileText(const std::string& path);

/// `text` without the white space at both of its ends.
std::string trimWhiteSpace(std::string_view text);

/// Called with the key and the value of one line; returns false to stop reading.
using KeyValueHandler = std::function<bool(const std::string& key, const std::string& value)>;

/// Reads `input` line by line, a last line without a line break included. Each
/// line is split as splitFields(line, '=', true) does; a line with fewer than
/// two fields is skipped, otherwise `handle` gets the first two. Reading ends
/// at the end of the input, on a read error, or when `handle` returns false.
void forEachKeyValue(std::istream& input, const KeyValueHandler& handle);

/// Reads numbers separated by '.' the way sscanf("%zd.%zd...") does: white space
/// before each number is skipped, the first mismatch stops. Stores into the
/// targets in order and returns how many were stored; the rest stay unchanged.
/// A number too large for 64 bits is clamped, as strtol does.
int scanDotted(std::string_view text, std::initializer_list<int64_t*> targets);

/// `text` without one matching pair of enclosing quotes, double or single (a
/// shell-style value of a release file may use either); an unquoted text is
/// returned whole.
std::string unquote(std::string_view text);

/// True when `text` is enclosed in a matching pair of double or single quotes.
bool isQuoted(std::string_view text);

}  // namespace zuv
