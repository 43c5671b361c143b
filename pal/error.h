// error.h - the exception tree of the platform layer.
//
// Every failure of the platform layer and the modules above it is one of these
// classes. An exception may own a cloned cause; what() joins the chain with
// ": ", report() gives one line per link. Building an exception throws nothing
// of this tree.
#pragma once

#include <exception>
#include <memory>
#include <string>

namespace libconfig {
class ParseException;
}

namespace zuv {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  /// Stores a clone of `cause`, never the caller's object.
  Exception(std::string message, const Exception& cause);
  Exception(const Exception& other);
  Exception& operator=(const Exception& other);
  ~Exception() override;

  /// The whole chain on one line, links separated by ": ". Valid while *this lives.
  const char* what() const noexcept override;
  /// Throws a copy of this object as its most-derived class.
  [[noreturn]] virtual void raise() const = 0;
  /// A heap copy as the most-derived class, including a clone of the cause.
  virtual std::unique_ptr<Exception> clone() const = 0;
  /// The text of this one link, without the cause.
  virtual std::string describe() const;

  /// One line per link, each ended by "\n".
  std::string report() const;
  const std::string& message() const { return message_; }
  const Exception* cause() const { return cause_.get(); }

 private:
  std::string chainText(const char* separator) const;

  std::unique_ptr<Exception> cause_;
  std::string message_;
  mutable std::string lineCache_;
  mutable std::string reportCache_;
};

#define ZUV_EXCEPTION_BODY(Class)                                          \
  [[noreturn]] void raise() const override { throw *this; }                \
  std::unique_ptr<Exception> clone() const override {                     \
    return std::make_unique<Class>(*this);                                 \
  }

/// A call that broke a precondition of the called interface.
class UsageError : public Exception {
 public:
  explicit UsageError(const std::string& text);
  ZUV_EXCEPTION_BODY(UsageError)
};

/// A failure described by its text, optionally with its low-level cause.
class RuntimeError : public Exception {
 public:
  explicit RuntimeError(const std::string& text);
  RuntimeError(const std::string& text, const Exception& cause);
  ZUV_EXCEPTION_BODY(RuntimeError)
};

/// A syntax error in a libconfig file.
class ConfigError : public Exception {
 public:
  ConfigError(const std::string& name, const libconfig::ParseException& error);
  /// The same text for an error found before libconfig read the text: `file`
  /// and `line` locate it, `text` says what it is.
  ConfigError(const std::string& name, const std::string& file, int line, const std::string& text);
  ZUV_EXCEPTION_BODY(ConfigError)
};

/// Text that could not be parsed, with the reason.
class ParseError : public Exception {
 public:
  ParseError(const std::string& input, const std::string& reason);
  const std::string& input() const { return input_; }
  ZUV_EXCEPTION_BODY(ParseError)

 private:
  std::string input_;
};

namespace net {
class IPParseException : public Exception {
 public:
  explicit IPParseException(const std::string& text) : Exception(text) {}
  ZUV_EXCEPTION_BODY(IPParseException)
};
}  // namespace net

/// A failed system call; carries the errno value read right after it.
class OsError : public Exception {
 public:
  explicit OsError(int errorNumber);
  int errorNumber() const { return errorNumber_; }
  /// "<strerror text> (<number>)".
  std::string describe() const override;
  ZUV_EXCEPTION_BODY(OsError)

 private:
  int errorNumber_;
};

#define ZUV_OS_ERROR(Class, Base)                     \
  class Class : public Base {                         \
   public:                                            \
    explicit Class(int errorNumber) : Base(errorNumber) {} \
    ZUV_EXCEPTION_BODY(Class)                         \
  };

ZUV_OS_ERROR(NetError, OsError)
ZUV_OS_ERROR(NoSuchAddress, NetError)
ZUV_OS_ERROR(NoPeer, NetError)
ZUV_OS_ERROR(PermissionError, OsError)
ZUV_OS_ERROR(NoSuchProcessError, OsError)
#undef ZUV_OS_ERROR

/// A failed file-system operation: the location (path, or "from -> to") and errno.
/// Not an OsError: handlers of OsError do not catch it.
class FsError : public Exception {
 public:
  FsError(const std::string& location, int errorNumber);
  const std::string& location() const { return location_; }
  int errorNumber() const { return os_.errorNumber(); }
  std::string describe() const override;
  ZUV_EXCEPTION_BODY(FsError)

 private:
  OsError os_;
  std::string location_;
};

#define ZUV_FS_ERROR(Class)                                                   \
  class Class : public FsError {                                              \
   public:                                                                    \
    Class(const std::string& location, int errorNumber) : FsError(location, errorNumber) {} \
    ZUV_EXCEPTION_BODY(Class)                                                 \
  };

ZUV_FS_ERROR(NoSuchFileError)
ZUV_FS_ERROR(FileExistsError)
ZUV_FS_ERROR(NotSameDeviceError)
ZUV_FS_ERROR(ReadOnlyFileSystemError)
ZUV_FS_ERROR(FileAccessError)
ZUV_FS_ERROR(NotASymlinkError)
ZUV_FS_ERROR(IsASymlinkError)
ZUV_FS_ERROR(FileBusyError)
#undef ZUV_FS_ERROR

}  // namespace zuv
