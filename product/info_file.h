// info_file.h - a small ordered key/value document written as "key value" lines.
//
// Layout when written: the header lines, one empty line, then for each key in
// the order of its first insertion its comment lines and "key value". Writing
// to a path throws FsError (or the subclass that errno selects) with the path
// when the file cannot be opened, written or closed.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuv {

class InfoFile {
 public:
  /// Appends a line written before the keys.
  void addHeaderLine(const std::string& line);
  /// Sets `key` to `value`; an existing key keeps its place and takes the new value.
  void set(const std::string& key, const std::string& value);
  /// Appends a comment line written right before `key` (when the key is set).
  void addComment(const std::string& key, const std::string& line);
  /// The value of `key`, or nothing when it was never set.
  std::optional<std::string> value(const std::string& key) const;

  /// Writes the document; the stream's state tells whether that succeeded.
  void write(std::ostream& out) const;
  /// The document as written.
  std::string text() const;
  /// Creates or truncates `path` and writes the document into it; throws
  /// FsError with the path and errno when opening, writing or closing fails.
  void writeFile(const std::string& path) const;

 private:
  std::vector<std::string> header_;
  std::vector<std::pair<std::string, std::string>> items_;  ///< in the order of first insertion
  std::map<std::string, std::vector<std::string>> comments_;
};

}  // namespace zuv
