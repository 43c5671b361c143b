// json_writer.cpp - JSON string escaping and the streaming writer.
#include "installer/json_writer.h"

#include <ostream>

#include "pal/error.h"

namespace zuv {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

/// The UTF-8 sequence at the start of `text`: its length when well-formed,
/// else the length of its maximal subpart (at least one byte), which stands
/// for one U+FFFD as Unicode recommends (and Python's decoder does). Follows
/// the standard's table of well-formed byte sequences: no overlong forms, no
/// surrogates, nothing above U+10FFFF.
struct Sequence {
  std::size_t length;
  bool wellFormed;
};

Sequence nextSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, true};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size() || byte(i) < low || byte(i) > high) return {i, false};
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

}  // namespace

std::string jsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  quoted.reserve(text.size() + 2);
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    std::size_t used = 1;
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      case '\r': quoted += "\\r"; break;
      case '\b': quoted += "\\b"; break;
      case '\f': quoted += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          // DEL too: JSON allows it raw, a terminal showing the output does not.
          quoted += "\\u00";
          quoted += kHex[c >> 4];
          quoted += kHex[c & 0xF];
        } else if (c < 0x80) {
          quoted += static_cast<char>(c);
        } else {
          const Sequence sequence = nextSequence(text);
          if (sequence.wellFormed)
            quoted.append(text.substr(0, sequence.length));
          else
            quoted += kReplacement;
          used = sequence.length;
        }
    }
    text.remove_prefix(used);
  }
  quoted += '"';
  return quoted;
}

void JsonWriter::indent() { out_ << std::string(2 * levels_.size(), ' '); }

void JsonWriter::beforeValue() {
  if (levels_.empty()) {
    if (done_) throw UsageError("JsonWriter: a second top-level value");
    done_ = true;
    return;
  }
  Level& level = levels_.back();
  if (!level.keyGiven) throw UsageError("JsonWriter: a member value without a key");
  level.keyGiven = false;
}

JsonWriter& JsonWriter::beginObject() {
  beforeValue();
  out_ << '{';
  levels_.push_back(Level{});
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  if (levels_.empty() || levels_.back().keyGiven)
    throw UsageError("JsonWriter: endObject without an open object or after a key");
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) {
    out_ << '\n';
    indent();
  }
  out_ << '}';
  if (levels_.empty()) out_ << '\n';
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  if (levels_.empty() || levels_.back().keyGiven)
    throw UsageError("JsonWriter: a key outside an object or after a key");
  Level& level = levels_.back();
  out_ << (level.empty ? "\n" : ",\n");
  level.empty = false;
  level.keyGiven = true;
  indent();
  out_ << jsonString(name) << ": ";
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  beforeValue();
  out_ << jsonString(text);
  return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t number) {
  beforeValue();
  out_ << number;
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out_ << "null";
  return *this;
}

}  // namespace zuv
