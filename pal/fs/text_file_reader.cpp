// text_file_reader.cpp - reads a text file line by line and filters the lines.
#include "pal/fs/text_file_reader.h"


#include <algorithm>

#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv::fs {
namespace {

// Only ASCII A to Z change. Every other byte, including the bytes of multibyte characters, stays
// as it is whatever the locale.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

}  // namespace

void TextFileReader::open(const std::string& path) {
  lines_.clear();
  file_.open(path, Access::Read);
}

const std::vector<std::string>& TextFileReader::grep(const std::string& text, bool caseSensitive) {
  if (!file_.isOpen()) throw UsageError(auxText("no open file"));
  // Seeking back to the start lets each call see the whole file, and the loop reads until read()
  // returns 0. A failing read throws before lines_ is cleared, so the previous results stay.
  file_.seek(0, 0);
  std::string content;
  char buffer[8192];
  for (size_t n; (n = file_.read(buffer, sizeof buffer)) > 0;) content.append(buffer, n);

  const std::string needle = caseSensitive ? text : lowered(text);
  lines_.clear();
  // A final newline starts no extra line, but a line between two newlines is kept as an empty
  // string: "a\n\nb" gives "a", "", "b".
  for (size_t start = 0; start < content.size();) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if ((caseSensitive ? line : lowered(line)).find(needle) != std::string::npos) lines_.push_back(std::move(line));
    start = end + 1;
  }
  return lines_;
}

}  // namespace zuv::fs
