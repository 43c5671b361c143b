// text_file_reader.h - fs::TextFileReader, a line filter over a text file.
//
// open() throws the FsError subclass that errno selects, with the path;
// grep() on a reader without an open file throws UsageError "no open file".
#pragma once

#include <string>
#include <vector>

#include "pal/fs/stream_file.h"

namespace zuv::fs {

class TextFileReader {
 public:
  TextFileReader() = default;
  /// Opens `path` for reading; throws as open().
  explicit TextFileReader(const std::string& path) { open(path); }

  /// Opens `path` for reading, closing any file open before.
  void open(const std::string& path);
  /// Reads the whole file again from its start and keeps the lines that contain
  /// `text` (as is, or both lower-cased when not `caseSensitive`); returns them.
  const std::vector<std::string>& grep(const std::string& text, bool caseSensitive);
  /// The lines kept by the last grep().
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  StreamFile file_;
  std::vector<std::string> lines_;
};

}  // namespace zuv::fs
