// exit_info.h - the result of waiting for a child process. Nothing here throws.
#pragma once

#include <iosfwd>
#include <string>

namespace zuv::proc {

/// The wait status of a child as the kernel reported it, and whether the wait
/// got one at all.
struct ExitInfo {
  /// The raw wait status (decoded by WIFEXITED, WEXITSTATUS, WIFSIGNALED).
  int status = 0;
  /// False when a timed wait ran out; the status is meaningless then.
  bool finished = false;

  /// True when the status has its low seven bits set: a signal ended or stopped
  /// the child (the form the printed "killed" line and exitCode() use).
  bool killed() const { return (status & 0x7f) != 0; }
  /// True when the child ended normally; exitStatus() is then its code.
  bool exited() const { return (status & 0x7f) == 0; }
  /// True when a signal ended the child; signal() names it.
  bool signalled() const { return killed() && !stopped(); }
  /// True when the child was stopped rather than ended.
  bool stopped() const { return (status & 0xff) == 0x7f; }
  /// The signal that ended the child (signalled()) or stopped it (stopped()); 0 otherwise.
  int signal() const { return signalled() ? status & 0x7f : stopped() ? (status >> 8) & 0xff : 0; }
  /// The exit status of a child that exited(); meaningless otherwise.
  int exitStatus() const { return (status >> 8) & 0xff; }
  /// 255 when a signal ended the child, else its exit status. 125 from a
  /// child means that setting it up or executing the program failed.
  int exitCode() const { return killed() ? 255 : (status >> 8) & 0xff; }
  /// Finished, not killed, and exit code 0.
  bool succeeded() const { return finished && !killed() && exitCode() == 0; }
  /// "finished: 1\nkilled: 0\ncode: 3"; the code line only when finished and not killed.
  std::string toString() const;
};

/// Writes toString().
std::ostream& operator<<(std::ostream& out, const ExitInfo& info);

}  // namespace zuv::proc
