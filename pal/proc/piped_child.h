// piped_child.h - proc::PipedChild: a child process with pipes on its standard streams.
//
// On top of proc::Child it owns a writer on the child's stdin and readers on
// its stdout and stderr, and offers the run operations callers use: look a
// program up in PATH, feed or capture text, run a pipeline of two programs,
// and run a program so that a failure becomes an exception with its stderr.
//
// Errors: UsageError for misuse ("A child is still present", the same string
// passed as stdin and output to communicate); RuntimeError from setProgram with
// mustExist and from runOrThrow; OsError from the stream calls. Writing to a
// child that closed its stdin throws OsError EPIPE and leaves the child present
// until a later wait(); the SIGPIPE that the write raised for a thread that
// blocks it (as the platform's threads do) is taken, so none stays pending.
//
// Deadlock trap: a child blocks when a pipe it writes to is full. Read what
// you asked to be piped, or use communicate(), which serves all three pipes
// at once:
//
//   proc::PipedChild sorter;
//   sorter.setProgram("sort", true);
//   std::string out;
//   bool ok = sorter.communicate(&input, &out, nullptr);
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "pal/fs/stream_file.h"
#include "pal/proc/child.h"

namespace zuv::proc {

/// Stream dispositions of PipedChild::start (bits, combine with |). For each
/// stream the first matching rule wins in the order pipe, /dev/null, keep;
/// with none of them the child inherits the stream.
enum StreamFlags : unsigned {
  StdinPipe = 0x1,         ///< stdin from a pipe; the parent writes with writeStdin
  StdoutPipe = 0x2,        ///< stdout into a pipe; the parent reads with read
  StderrPipe = 0x4,        ///< stderr into a pipe; the parent reads with read
  StdinNull = 0x8,         ///< stdin from /dev/null
  StdoutNull = 0x10,       ///< stdout to /dev/null
  StderrNull = 0x20,       ///< stderr to /dev/null
  StderrToStdout = 0x40,   ///< with StdoutPipe and StderrPipe: stderr into the stdout pipe
  KeepStdout = 0x80,       ///< stdout from setStdoutFd
  KeepStderr = 0x100,      ///< stderr from setStderrFd
  KeepStdin = 0x200,       ///< stdin from setStdinFd
};

class PipedChild : public Child {
 public:
  PipedChild();
  ~PipedChild() override;

  /// Looks `name` up in PATH: argument 0 becomes the full path (true) or the
  /// empty string (false).
  bool setProgram(const std::string& name);
  /// An existing file `name` is taken as it is; otherwise its last component
  /// is looked up as above. Not found: RuntimeError "Couldn't find the '%s'
  /// program" with `mustExist`, else false.
  bool setProgram(const std::string& name, bool mustExist);

  /// Sets up the streams from `flags` (StreamFlags) and forks the child.
  /// Throws as Child::start, and UsageError "A child is still present"; a
  /// failed system call (pipe, fork, the reaper's thread) gives RuntimeError
  /// "Cannot start '<command line>'" with the OsError as its cause.
  void start(unsigned flags);
  /// Closes stdin, waits for the end, stores exitInfo() and closes the other
  /// streams. True only for exit code 0 without a signal.
  bool wait();
  /// The result of the last wait().
  const ExitInfo& exitInfo() const { return exitInfo_; }

  /// Closes the stdin writer: the child sees end of file.
  void closeStdin();
  /// Writes all `length` bytes to the child's stdin; `progress`, when given,
  /// gets the total written so far after each write. OsError (EPIPE when the
  /// child closed its end).
  void writeStdin(const void* data, std::size_t length,
                  const std::function<void(std::size_t)>& progress = nullptr);
  /// As writeStdin, with the `length` bytes of `file` from `offset` on, read
  /// through a small buffer. OsError as writeStdin, and EIO when the file
  /// ends before the range does.
  void writeStdinFrom(const fs::File& file, int64_t offset, std::size_t length,
                      const std::function<void(std::size_t)>& progress = nullptr);
  /// Reads from the child's stdout (`fromStdout`) or stderr: one read, or with
  /// `fill` until `length` bytes came or the end. Returns the count; OsError.
  std::size_t read(void* buffer, std::size_t length, bool fill, bool fromStdout);

  /// Runs the program with `in` as its stdin and collects its stdout into
  /// `out` and its stderr into `err` (appending). Null means /dev/null; one
  /// string for `out` and `err` gets both streams interleaved. Returns wait().
  bool communicate(const std::string* in, std::string* out, std::string* err);
  /// Runs the program with `flags` plus StderrPipe and collects its stderr.
  /// Failure: RuntimeError "'<command line>' failed (<exit code>):\n\n<stderr, trimmed>".
  void runOrThrow(unsigned flags);
  /// Runs this program with its stdout as the stdin of `second`; true when both succeeded.
  bool pipeTo(PipedChild& second);

  fs::StreamFile& stdinWriter() { return stdin_; }
  fs::StreamFile& stdoutReader() { return stdout_; }
  fs::StreamFile& stderrReader() { return stderr_; }

 private:
  void closeStreams();
  void startWithStreams(unsigned flags);
  void pump(const std::string* in, std::string* out, std::string* err);

  ExitInfo exitInfo_;
  fs::StreamFile stdin_;
  fs::StreamFile stdout_;
  fs::StreamFile stderr_;
};

}  // namespace zuv::proc
