// json_writer.h - writes one JSON document to a stream, as it goes.
//
// Every text becomes a valid JSON string whatever its bytes: quotes,
// backslashes and control characters are escaped, and bytes that do not form
// well-formed UTF-8 are replaced by U+FFFD (the replacement character), one
// for each maximal subpart of an ill-formed sequence as Unicode recommends,
// so that a consumer's strict UTF-8 decoder never fails. Objects are written
// with one member a line, indented by two blanks per level.
//
//   JsonWriter json(std::cout);
//   json.beginObject();
//   json.key("version").value("4.00");
//   json.key("installed").null();
//   json.endObject();   // the document ends with a line break
//
// A call out of order (a value without its key in an object, endObject
// without beginObject) throws UsageError; nothing else throws but what the
// stream does.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zuv {

/// `text` as a JSON string literal, quotes included (see the file comment).
std::string jsonString(std::string_view text);

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& beginObject();
  /// Closes the innermost object; after the outermost one, a line break.
  JsonWriter& endObject();
  /// The name of the next member of the current object.
  JsonWriter& key(std::string_view name);
  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(std::uint64_t number);
  JsonWriter& null();

 private:
  /// Writes what goes before a value: checks that a key was given and that
  /// a document takes no second top-level value.
  void beforeValue();
  void indent();

  struct Level {
    bool empty = true;
    bool keyGiven = false;
  };
  std::ostream& out_;
  std::vector<Level> levels_;
  bool done_ = false;
};

}  // namespace zuv
