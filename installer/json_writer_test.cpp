// json_writer_test.cpp - escaping of every byte and the layout of documents.
#include "installer/json_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pal/error.h"

namespace zuv {
namespace {

TEST(JsonStringTest, EscapesAndRepairs) {
  struct Case {
    const char* name;
    std::string text;
    std::string json;
  };
  // Each maximal ill-formed subpart gives one U+FFFD. In "\xE0\x80\xAF", E0 needs a second byte
  // from A0 to BF, so E0 alone is one subpart, and 80 and AF are then lone continuation bytes:
  // three replacements. "\xE2\x82" cut off at the end is a single subpart.
  const Case cases[] = {
      {"plain", "Debian 12.5", "\"Debian 12.5\""},
      {"empty", "", "\"\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"short escapes", "\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
      {"other control bytes and DEL", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"NUL inside", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"slash stays", "/opt/zuv", "\"/opt/zuv\""},
      {"two, three and four byte UTF-8", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"highest code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
      {"lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
      {"Latin-1 byte", "Gr\xFC\xDF", "\"Gr\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong three-byte form", "\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"truncated at the end: one subpart", "x\xE2\x82", "\"x\xEF\xBF\xBD\""},
      {"truncated before ASCII", "\xF0\x9F\x98" "A", "\"\xEF\xBF\xBD" "A\""},
      {"lead byte before a quote", "\xC3\"", "\"\xEF\xBF\xBD\\\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jsonString(c.text), c.json);
  }
}

// Any single byte from 0x80 upwards is either a lone continuation byte or a lead without its
// continuation, so it always gives exactly one U+FFFD. Control bytes, DEL, quote and backslash all
// start with a backslash escape.
TEST(JsonStringTest, EveryByteGivesValidOutput) {
  // No byte passes raw unless it is printable ASCII or part of valid UTF-8.
  for (int b = 0; b < 256; ++b) {
    const std::string json = jsonString(std::string(1, static_cast<char>(b)));
    SCOPED_TRACE(b);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\')
      EXPECT_EQ(json, std::string("\"") + static_cast<char>(b) + "\"");
    else if (b >= 0x80)
      EXPECT_EQ(json, "\"\xEF\xBF\xBD\"");
    else
      EXPECT_EQ(json[1], '\\');
  }
}

// The first member follows "{\n" and later ones ",\n". A closing brace goes on its own line at its
// parent's indent, an object with no members stays "{}", the largest 64-bit number is written in
// full, and the document ends with a line break.
TEST(JsonWriterTest, NestedObjectsOneMemberALine) {
  std::ostringstream out;
  JsonWriter json(out);
  json.beginObject();
  json.key("product").beginObject();
  json.key("code").value("kvr");
  json.key("size").value(std::uint64_t{18446744073709551615u});
  json.endObject();
  json.key("empty").beginObject().endObject();
  json.key("installed").null();
  json.endObject();
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"product\": {\n"
            "    \"code\": \"kvr\",\n"
            "    \"size\": 18446744073709551615\n"
            "  },\n"
            "  \"empty\": {},\n"
            "  \"installed\": null\n"
            "}\n");
}

// Each refused call throws before writing anything, so the writer stays usable. After the
// outermost object closes, beginObject counts as a second top-level value.
TEST(JsonWriterTest, CallsOutOfOrderAreRefused) {
  std::ostringstream out;
  JsonWriter json(out);
  EXPECT_THROW(json.endObject(), UsageError);
  EXPECT_THROW(json.key("x"), UsageError);
  json.beginObject();
  EXPECT_THROW(json.value("no key"), UsageError);
  json.key("a");
  EXPECT_THROW(json.key("b"), UsageError);
  EXPECT_THROW(json.endObject(), UsageError);
  json.value("1");
  json.endObject();
  EXPECT_THROW(json.beginObject(), UsageError);
}

}  // namespace
}  // namespace zuv
