// config_guard.cpp - a scan of libconfig's lexical structure for includes, NUL bytes and misplaced strings.
#include "product/config_guard.h"

#include <vector>

namespace zuv {

namespace {

/// The token before the one being looked at, as far as the grammar around a
/// string cares.
enum class Previous { Nothing, Equals, Comma, Open, String, Other };

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  ConfigHazard run() {
    ConfigHazard misplaced;
    ConfigHazard unclosed;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\0') return at(ConfigHazard::Kind::NulByte);
      if (lineStart_ && includeHere()) return at(ConfigHazard::Kind::Include);
      lineStart_ = false;
      if (c == '\n') {
        ++line_;
        ++pos_;
        lineStart_ = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
        ++pos_;
      } else if (c == '/' && next() == '*') {
        const ConfigHazard opened = at(ConfigHazard::Kind::UnclosedComment);
        if (!skipBlockComment()) {
          if (pos_ == text_.size()) unclosed = opened;
          break;
        }
      } else if (c == '#' || (c == '/' && next() == '/')) {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\0') ++pos_;
      } else if (c == '"') {
        const std::size_t start = pos_;
        const int startLine = line_;
        if (!skipString()) {
          // Unterminated: libconfig would drop it without a word where the
          // text may end, so it is judged as an error at its start.
          if (misplaced.kind == ConfigHazard::Kind::None && pos_ == text_.size()) {
            misplaced = {ConfigHazard::Kind::BadString, startLine, start, 0, true};
          }
          break;
        }
        if (misplaced.kind == ConfigHazard::Kind::None && !stringAllowed()) {
          misplaced = {ConfigHazard::Kind::BadString, line_, start, line_ - startLine, false, pos_};
        }
        previous_ = Previous::String;
      } else {
        punctuation(c);
        ++pos_;
      }
    }
    if (pos_ < text_.size()) {
      // Stopped inside a comment or string: a NUL byte there still counts.
      for (; pos_ < text_.size(); ++pos_) {
        if (text_[pos_] == '\0') return at(ConfigHazard::Kind::NulByte);
        if (text_[pos_] == '\n') ++line_;
      }
    }
    return misplaced.kind != ConfigHazard::Kind::None ? misplaced : unclosed;
  }

 private:
  char next() const { return pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0'; }

  ConfigHazard at(ConfigHazard::Kind kind) const { return {kind, line_, pos_, 0}; }

  /// libconfig's rule: ^[ \t]*@include[ \t]+\"
  bool includeHere() const {
    std::size_t i = pos_;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    constexpr std::string_view kDirective = "@include";
    if (text_.substr(i, kDirective.size()) != kDirective) return false;
    i += kDirective.size();
    const std::size_t blanks = i;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    return i > blanks && i < text_.size() && text_[i] == '"';
  }

  /// From "/*" past the closing "*/"; false at the end of the text (or a NUL byte).
  bool skipBlockComment() {
    pos_ += 2;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\0') return false;
      if (c == '*' && next() == '/') {
        pos_ += 2;
        return true;
      }
      if (c == '\n') ++line_;
      ++pos_;
    }
    return false;
  }

  /// From the opening quote past the closing one; false when the text (or a
  /// NUL byte) ends it first. A backslash escapes a quote or a backslash.
  bool skipString() {
    ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\0') return false;
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\' && (next() == '\\' || next() == '"')) {
        pos_ += 2;
        continue;
      }
      if (c == '\n') ++line_;
      ++pos_;
    }
    return false;
  }

  /// Where the grammar takes a value, or continues one string with another.
  bool stringAllowed() const {
    const bool inSequence = !open_.empty() && (open_.back() == '[' || open_.back() == '(');
    switch (previous_) {
      case Previous::Equals:
      case Previous::String:
        return true;
      case Previous::Open:
      case Previous::Comma:
        return inSequence;
      default:
        return false;
    }
  }

  void punctuation(char c) {
    switch (c) {
      case '=':
      case ':':
        previous_ = Previous::Equals;
        break;
      case ',':
        previous_ = Previous::Comma;
        break;
      case '{':
      case '[':
      case '(':
        open_.push_back(c);
        previous_ = Previous::Open;
        break;
      case '}':
      case ']':
      case ')':
        if (!open_.empty()) open_.pop_back();
        previous_ = Previous::Other;
        break;
      default:  // names, numbers, ';' and characters that are errors anyway
        previous_ = Previous::Other;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool lineStart_ = true;
  Previous previous_ = Previous::Nothing;
  std::vector<char> open_;  // the brackets not yet closed
};

}  // namespace

ConfigHazard findConfigHazard(std::string_view text) { return Scanner(text).run(); }

std::string configProbe(std::string_view text, const ConfigHazard& hazard) {
  std::string probe(text.substr(0, hazard.offset));
  probe.append(static_cast<std::size_t>(hazard.newlines), '\n');
  probe += '$';
  return probe;
}

}  // namespace zuv
