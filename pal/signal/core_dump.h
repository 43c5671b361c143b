// core_dump.h - ending the process by a signal without leaving a core file.
//
// A process that re-sends a quit request to itself (SIGQUIT from Ctrl-\ among
// them) ends as the user asked, not by a crash: no core file may be written.
// Nothing here throws.
#pragma once

namespace zuv::signal {

/// From now on a signal whose default action dumps core ends the calling
/// process without writing one (also where the core pattern pipes to a
/// helper). For the last moments of a process: it can no longer be traced.
void preventCoreDump() noexcept;

}  // namespace zuv::signal
