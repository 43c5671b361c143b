// pipe.h - fs::Pipe, the two descriptors of one pipe.
//
// Both ends are created close-on-exec. dup2() onto another number gives the
// copy without the flag, which is how a child's standard stream gets its end;
// when an end already has the target number, clear the flag on it instead.
// System failures throw OsError. Both ends must be closed or handed over
// before destruction; an end left open is reported on standard error
// ("One or both Pipe FDs weren't closed") and closed.
#pragma once

namespace zuv::fs {

class Pipe {
 public:
  Pipe() = default;
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  /// Takes both ends of `other`, leaving -1 there.
  Pipe(Pipe&& other) noexcept;
  /// Closes this pipe's ends (reporting as the destructor) and takes those of `other`.
  Pipe& operator=(Pipe&& other) noexcept;
  ~Pipe();

  /// Makes a new pipe (close-on-exec ends); ends still open are closed first. Throws OsError.
  void create();
  /// Sets FD_CLOEXEC on the read end; throws OsError.
  void closeOnExecRead();
  /// Sets FD_CLOEXEC on the write end; throws OsError.
  void closeOnExecWrite();
  /// Closes the read end: no-op at -1, -1 afterwards even when close(2) fails (OsError).
  void closeRead();
  /// Closes the write end, as closeRead().
  void closeWrite();

  /// Gives up the read end: returns it and leaves -1.
  int releaseRead();
  /// Gives up the write end: returns it and leaves -1.
  int releaseWrite();

  int readFd() const { return read_; }
  int writeFd() const { return write_; }

 private:
  void closeBoth() noexcept;

  int read_ = -1;
  int write_ = -1;
};

}  // namespace zuv::fs
