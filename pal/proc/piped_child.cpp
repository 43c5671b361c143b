// piped_child.cpp - stream set-up, waiting, and the feed-and-capture operations.
#include "pal/proc/piped_child.h"

#include <algorithm>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/dev_null.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"
#include "pal/fs/pipe.h"
#include "pal/proc/path_lookup.h"
#include "pal/text_domains.h"

namespace zuv::proc {

namespace {

constexpr std::size_t kChunk = 4096;
constexpr std::size_t kMaxStdinWrite = 1u << 20;  ///< largest single write to a child's stdin
constexpr std::size_t kFileChunk = 128u << 10;    ///< read size when feeding from a file

std::string trimmed(const std::string& text) {
  const char* space = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The printf-style (translated) `format` filled with `arguments`; `fallback`
// when snprintf rejects the format.
template <typename... Arguments>
std::string formatted(const std::string& fallback, const char* format, Arguments... arguments) {
  const int size = snprintf(nullptr, 0, format, arguments...);
  if (size < 0) return fallback;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  snprintf(text.data(), text.size(), format, arguments...);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

std::string formatFailure(const std::string& commandLine, int code) {
  return formatted(commandLine, auxText("'%1$s' failed (%2$d):"), commandLine.c_str(), code);
}

void setArgumentZero(std::vector<std::string>& arguments, const std::string& program) {
  if (arguments.empty()) {
    arguments.push_back(program);
  } else {
    arguments[0] = program;
  }
}

bool namesExistingFile(const std::string& name) {
  try {
    return fs::fileExists(name);
  } catch (const FsError&) {
    return false;
  }
}

// A write into a pipe without reader raises SIGPIPE for the writing thread
// besides failing with EPIPE. Where SIGPIPE is blocked, as the platform does,
// it would stay pending on this thread and end the process whenever the mask
// is lifted later (for example to pass a quit signal on); EPIPE already tells
// the caller everything, so the signal is taken here.
void discardPipeSignal() {
  sigset_t blocked;
  if (::pthread_sigmask(SIG_SETMASK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGPIPE) != 1) return;
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  const timespec noWait{};
  while (::sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
  }
}

// write(2) on a child's stdin; EPIPE (the child closed its end) without a signal left behind.
[[noreturn]] void throwWriteError() {
  const int error = errno;
  if (error == EPIPE) discardPipeSignal();
  errno = error;
  throwErrno();
}

// The three pipes of one start; ends not handed over are closed on every path.
struct StartPipes {
  fs::Pipe in, out, err;
  ~StartPipes() {
    for (fs::Pipe* pipe : {&in, &out, &err}) {
      try {
        pipe->closeRead();
        pipe->closeWrite();
      } catch (const Exception& e) {
        fprintf(stderr, "%s\n", e.what());
      }
    }
  }
};

}  // namespace

PipedChild::PipedChild() = default;

PipedChild::~PipedChild() = default;

bool PipedChild::setProgram(const std::string& name) {
  const std::string full = findInPath(name);
  setArgumentZero(arguments(), full);
  return !full.empty();
}

bool PipedChild::setProgram(const std::string& name, bool mustExist) {
  if (namesExistingFile(name)) {
    setArgumentZero(arguments(), name);
    return true;
  }
  const std::string base = fs::baseName(name);
  if (setProgram(base)) return true;
  if (!mustExist) return false;
  const char* format = auxText("Couldn't find the '%s' program");
  throw RuntimeError(formatted(format, format, base.c_str()));
}

void PipedChild::closeStreams() {
  stdin_.close();
  stdout_.close();
  stderr_.close();
}

void PipedChild::start(unsigned flags) {
  if (isPresent()) throw UsageError(auxText("A child is still present"));
  try {
    startWithStreams(flags);
  } catch (const OsError& e) {
    // Out of processes, descriptors or memory: the program is named, and the
    // system's reason is the cause.
    const char* format = auxText("Cannot start '%s'");
    throw RuntimeError(formatted(format, format, commandLine().c_str()), e);
  }
}

void PipedChild::startWithStreams(unsigned flags) {
  if (isPresent()) throw UsageError(auxText("A child is still present"));
  closeStreams();

  const int keptIn = stdinFd();
  const int keptOut = stdoutFd();
  const int keptErr = stderrFd();
  StartPipes pipes;
  int inFd = -1;
  int outFd = -1;
  int errFd = -1;

  if (flags & StdinPipe) {
    pipes.in.create();
    inFd = pipes.in.readFd();
  } else if (flags & StdinNull) {
    inFd = fs::devNullIn().fd();
  } else if (flags & KeepStdin) {
    inFd = keptIn;
  }
  if (flags & StdoutPipe) {
    pipes.out.create();
    outFd = pipes.out.writeFd();
  } else if (flags & StdoutNull) {
    outFd = fs::devNullOut().fd();
  } else if (flags & KeepStdout) {
    outFd = keptOut;
  }
  if (flags & StderrPipe) {
    if ((flags & StderrToStdout) && (flags & StdoutPipe)) {
      errFd = outFd;
    } else {
      pipes.err.create();
      errFd = pipes.err.writeFd();
    }
  } else if (flags & StderrNull) {
    errFd = fs::devNullOut().fd();
  } else if (flags & KeepStderr) {
    errFd = keptErr;
  }

  // Both ends of each pipe are close-on-exec here, so no other child inherits
  // them; the new process's dup2 copies onto 0, 1, 2 are without the flag.
  setStdinFd(inFd);
  setStdoutFd(outFd);
  setStderrFd(errFd);
  try {
    Child::start(ForkChild);
  } catch (...) {
    setStdinFd(keptIn);
    setStdoutFd(keptOut);
    setStderrFd(keptErr);
    throw;
  }
  setStdinFd(keptIn);
  setStdoutFd(keptOut);
  setStderrFd(keptErr);

  if (flags & StdinPipe) {
    pipes.in.closeRead();
    stdin_.adopt(pipes.in, false);
  }
  if (flags & StdoutPipe) {
    pipes.out.closeWrite();
    stdout_.adopt(pipes.out, true);
  }
  if (pipes.err.readFd() != -1) {
    pipes.err.closeWrite();
    stderr_.adopt(pipes.err, true);
  }
}

bool PipedChild::wait() {
  // Nothing can be written after the wait, and a child reading to the end of
  // its input could not finish otherwise.
  stdin_.close();
  try {
    exitInfo_ = Child::wait(false, 0);
  } catch (...) {
    stdout_.close();
    stderr_.close();
    throw;
  }
  closeStreams();
  return exitInfo_.succeeded();
}

void PipedChild::closeStdin() { stdin_.close(); }

void PipedChild::writeStdin(const void* data, std::size_t length,
                            const std::function<void(std::size_t)>& progress) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < length) {
    // Bounded writes: one huge write(2) would fault the whole buffer in before
    // returning, and the caller could not release consumed memory meanwhile.
    try {
      done += stdin_.write(bytes + done, std::min(length - done, kMaxStdinWrite));
    } catch (const OsError& e) {
      if (e.errorNumber() == EPIPE) discardPipeSignal();
      throw;
    }
    if (progress) progress(done);
  }
}

void PipedChild::writeStdinFrom(const fs::File& file, int64_t offset, std::size_t length,
                                const std::function<void(std::size_t)>& progress) {
  std::vector<char> buffer(kFileChunk);
  std::size_t done = 0;
  while (done < length) {
    const std::size_t want = std::min(length - done, buffer.size());
    const ssize_t got = ::pread(file.fd(), buffer.data(), want, offset + static_cast<int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throwErrno();
    }
    if (got == 0) throw OsError(EIO);  // the file ends before the range does
    try {
      fs::writeAll(stdin_, buffer.data(), static_cast<std::size_t>(got));
    } catch (const OsError& e) {
      if (e.errorNumber() == EPIPE) discardPipeSignal();
      throw;
    }
    done += static_cast<std::size_t>(got);
    if (progress) progress(done);
  }
}

std::size_t PipedChild::read(void* buffer, std::size_t length, bool fill, bool fromStdout) {
  fs::StreamFile& stream = fromStdout ? stdout_ : stderr_;
  return fill ? fs::readFull(stream, buffer, length) : stream.read(buffer, length);
}

void PipedChild::pump(const std::string* in, std::string* out, std::string* err) {
  std::size_t written = 0;
  if (stdin_.isOpen()) {
    if (in == nullptr || in->empty()) {
      stdin_.close();
    } else {
      // A blocking write of a large rest would not return until the child read
      // all of it, while the child may be blocked writing output nobody reads.
      const int flags = ::fcntl(stdin_.fd(), F_GETFL);
      if (flags < 0 || ::fcntl(stdin_.fd(), F_SETFL, flags | O_NONBLOCK) != 0) throwErrno();
    }
  }
  char buffer[kChunk];

  while (stdin_.isOpen() || stdout_.isOpen() || stderr_.isOpen()) {
    pollfd fds[3];
    nfds_t count = 0;
    int inSlot = -1, outSlot = -1, errSlot = -1;
    if (stdin_.isOpen()) {
      inSlot = static_cast<int>(count);
      fds[count++] = {stdin_.fd(), POLLOUT, 0};
    }
    if (stdout_.isOpen()) {
      outSlot = static_cast<int>(count);
      fds[count++] = {stdout_.fd(), POLLIN, 0};
    }
    if (stderr_.isOpen()) {
      errSlot = static_cast<int>(count);
      fds[count++] = {stderr_.fd(), POLLIN, 0};
    }
    // poll rather than select: no limit on descriptor numbers.
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      throwErrno();
    }

    const auto drain = [&](int slot, fs::StreamFile& stream, std::string* text) {
      if (slot < 0 || (fds[slot].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return;
      const std::size_t got = stream.read(buffer, sizeof buffer);
      if (got == 0) {
        stream.close();
      } else {
        if (text != nullptr) text->append(buffer, got);
      }
    };
    drain(outSlot, stdout_, out);
    drain(errSlot, stderr_, err);

    if (inSlot >= 0 && (fds[inSlot].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) != 0) {
      const ssize_t result = ::write(stdin_.fd(), in->data() + written, in->size() - written);
      if (result < 0) {
        if (errno != EAGAIN && errno != EINTR) throwWriteError();
      } else {
        written += static_cast<std::size_t>(result);
        if (written == in->size()) stdin_.close();
      }
    }
  }
}

bool PipedChild::communicate(const std::string* in, std::string* out, std::string* err) {
  if (in != nullptr && (in == out || in == err)) {
    throw UsageError(
        auxText("Passed the same string object for stdin as for stdout and/or stderr"));
  }
  unsigned flags = 0;
  flags |= in != nullptr ? StdinPipe : StdinNull;
  flags |= out != nullptr ? StdoutPipe : StdoutNull;
  flags |= err != nullptr ? StderrPipe : StderrNull;
  if (out != nullptr && out == err) flags |= StderrToStdout;
  start(flags);
  pump(in, out, out == err ? nullptr : err);
  return wait();
}

void PipedChild::runOrThrow(unsigned flags) {
  flags |= StderrPipe;
  start(flags);
  std::string collected;
  const bool intoStdout = (flags & StdoutPipe) && (flags & StderrToStdout);
  // Output piped but not wanted is read and dropped, so the child never blocks on it.
  pump(nullptr, intoStdout ? &collected : nullptr, intoStdout ? nullptr : &collected);
  if (wait()) return;
  throw RuntimeError(formatFailure(commandLine(), exitInfo_.exitCode()) + "\n\n" + trimmed(collected));
}

bool PipedChild::pipeTo(PipedChild& second) {
  start(StdoutPipe);
  const int keptIn = second.stdinFd();
  second.setStdinFd(stdout_.fd());
  try {
    second.start(KeepStdin);
  } catch (...) {
    second.setStdinFd(keptIn);
    stdout_.close();
    throw;
  }
  second.setStdinFd(keptIn);
  stdout_.close();
  const bool first = wait();
  const bool other = second.wait();
  return first && other;
}

}  // namespace zuv::proc
