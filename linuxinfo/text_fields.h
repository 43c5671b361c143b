// text_fields.h - the small text rules of the release-file readers.
//
// Splitting lines into fields, scanf-style reading of release numbers and the
// quote handling of key-value files. Nothing here throws.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zuv {

/// The pieces of `text` between `separator`s; with `trim`, white space is cut
/// from both ends of each piece. Empty pieces are always dropped.
std::vector<std::string> splitFields(std::string_view text, char separator, bool trim);

/// Reads numbers separated by '.' the way sscanf("%zd.%zd...") does: white space
/// before each number is skipped, the first mismatch stops. Stores into the
/// targets in order and returns how many were stored; the rest stay unchanged.
/// A number too large for 64 bits is clamped, as strtol does.
int scanDotted(std::string_view text, std::initializer_list<int64_t*> targets);

/// `text` without one pair of enclosing double quotes; an unquoted text is
/// returned whole.
std::string unquote(std::string_view text);

/// `text` with every double quote removed from both of its ends.
std::string stripQuotes(std::string_view text);

}  // namespace zuv
