// terminate_handler.h - the report printed when an exception escapes everything.
#pragma once

namespace zuv {

/// Installs the handler that prints the escaping exception and raises SIGABRT.
void installTerminateHandler();

}  // namespace zuv
