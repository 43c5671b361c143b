// error.cpp - texts and chains of the exception tree.
#include "pal/error.h"

#include <string.h>

#include "pal/text_domains.h"

namespace zuv {

Exception::Exception(std::string message) : message_(std::move(message)) {}

// The cause is cloned, so the chain owns every link and the caller's exception may go away.
Exception::Exception(std::string message, const Exception& cause)
    : cause_(cause.clone()), message_(std::move(message)) {}

// unique_ptr cannot be copied, so a copy clones the cause chain deeply; the caches are copied
// along with the message.
Exception::Exception(const Exception& other)
    : std::exception(other),
      cause_(other.cause_ ? other.cause_->clone() : nullptr),
      message_(other.message_),
      lineCache_(other.lineCache_),
      reportCache_(other.reportCache_) {}

Exception& Exception::operator=(const Exception& other) {
  if (this != &other) {
    cause_ = other.cause_ ? other.cause_->clone() : nullptr;
    message_ = other.message_;
    lineCache_ = other.lineCache_;
    reportCache_ = other.reportCache_;
  }
  return *this;
}

Exception::~Exception() = default;

std::string Exception::describe() const { return message_; }

// The separator goes only between links; RuntimeError "A" with cause OsError(2) gives "A: No such
// file or directory (2)".
std::string Exception::chainText(const char* separator) const {
  std::string text;
  for (const Exception* link = this; link; link = link->cause_.get()) {
    text += link->describe();
    if (link->cause_) text += separator;
  }
  return text;
}

const char* Exception::what() const noexcept {
  try {
    // what() is noexcept, so a failure while building the text returns a fixed name; once filled,
    // the cache is kept and the pointer stays valid while the object lives.
    if (lineCache_.empty()) lineCache_ = chainText(": ");
  } catch (...) {
    return "zuv::Exception";
  }
  return lineCache_.c_str();
}

std::string Exception::report() const {
  // Separators end every link but the last, and the added "\n" ends the last one.
  if (reportCache_.empty()) reportCache_ = chainText("\n") + "\n";
  return reportCache_;
}

UsageError::UsageError(const std::string& text)
    : Exception(palText("Usage error: ") + text) {}

RuntimeError::RuntimeError(const std::string& text) : Exception(text) {}

RuntimeError::RuntimeError(const std::string& text, const Exception& cause)
    : Exception(text, cause) {}

ParseError::ParseError(const std::string& input, const std::string& reason)
    : Exception(palText("Parse error: Couldn't parse '") + input + "': " + reason),
      input_(input) {}

// The message is empty; describe() builds the whole text from the error number.
OsError::OsError(int errorNumber) : Exception(std::string()), errorNumber_(errorNumber) {}

std::string OsError::describe() const {
  char buffer[128];
  // GNU strerror_r returns either a static text or the filled buffer.
  const char* text = strerror_r(errorNumber_, buffer, sizeof buffer);
  // The number is always appended, so unknown values are still visible, e.g. "... (1000)".
  return std::string(text ? text : "") + " (" + std::to_string(errorNumber_) + ")";
}

FsError::FsError(const std::string& location, int errorNumber)
    : Exception(palText("File system error at location: ") + ("\"" + location + "\"")),
      os_(errorNumber),
      location_(location) {}

std::string FsError::describe() const {
  // With a message the text reads "File system error at location: \"path\": <strerror text> (n)".
  if (message().empty()) return os_.describe();
  return message() + ": " + os_.describe();
}

}  // namespace zuv
