// process_info.h - the running executable and the process table.
//
// exePath and its users throw OsError when the path cannot be found;
// processTable skips processes that vanish while it reads them and throws
// FsError when the process directory cannot be opened.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zuv::proc {

/// Records argument 0 and the working directory at program start; the
/// application frame calls it so that exePath() has a fallback.
void recordProgramStart(const std::string& argv0, const std::string& startDirectory);

/// The running executable: the target of /proc/self/exe, or else the
/// canonical path of the recorded argument 0 (found in PATH when it is a bare
/// name). OsError when neither works.
std::string exePath();
/// The directory of exePath().
std::string exeDirectory();
/// The last component of exePath() up to its first dot ("setup.x86.bin" gives "setup").
std::string programName();
/// Process id to name (the Name line of /proc/<pid>/status) for every process.
std::map<pid_t, std::string> processTable();
/// The children of `ancestor`, their children and so on (the PPid lines of
/// /proc/<pid>/status), parents before their children. A snapshot: processes
/// may start or end meanwhile.
std::vector<pid_t> descendantsOf(pid_t ancestor);

/// The account a root process works for: the real uid of its nearest
/// ancestor that does not run as root (the caller of su or sudo, whose real
/// uid stays the caller's); nothing when every ancestor runs as root, or the
/// process table cannot tell. Never throws but std::bad_alloc.
std::optional<uid_t> invokingAccount();

namespace detail {
/// invokingAccount() of process `pid` below `procRoot` instead of /proc.
std::optional<uid_t> invokingAccountAt(const std::string& procRoot, pid_t pid);
/// exePath() reading `selfExeLink` instead of /proc/self/exe.
std::string exePathFrom(const std::string& selfExeLink);
/// programName() for a given executable path.
std::string programNameOf(const std::string& path);
/// processTable() below `procRoot` instead of /proc.
std::map<pid_t, std::string> processTableAt(const std::string& procRoot);
/// descendantsOf() below `procRoot` instead of /proc.
std::vector<pid_t> descendantsAt(const std::string& procRoot, pid_t ancestor);
}  // namespace detail

}  // namespace zuv::proc
