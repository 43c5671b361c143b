// tar_probe.h - what the system's tar understands.
#pragma once

#include "installer/tool_command.h"
#include "installer/tool_runner.h"

namespace zuv {

/// Whether `tar` understands --warning=no-timestamp. It is asked with a
/// keyword it cannot know: a tar that knows --warning then lists its
/// keywords, "timestamp" among them. Errors as ToolRunner::start.
bool tarKnowsTimestampWarning(ToolRunner& runner, ToolCommand tar);

}  // namespace zuv
