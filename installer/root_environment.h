// root_environment.h - the environment every tool, the install routine and a
// root run get: built from an allow list, never by dropping what looks bad.
//
// Kept of a caller's environment are only the terminal type, the locale
// variables and TZ in forms that name no file, and the installer's own
// documented switches (ZUV_NO_COLOR, ZUV_FORCE_COLOR, ZUV_FORCE_NON_ROOT,
// ZUV_I18N_DIR, ZUVPAL_NO_TERMINATE_HANDLER), as sudo's env_reset keeps the
// first ones. A process running as root finds its tools in kRootPath and has
// root's home, whatever its caller's PATH and HOME said; an unprivileged run
// keeps the caller's PATH, HOME and temporary directory, which steer only the
// caller's own tools. Nothing here throws but std::bad_alloc.
#pragma once

#include <string>
#include <vector>

namespace zuv {

/// The system directories that root's programs are taken from.
inline constexpr const char* kRootPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

/// Whether the "NAME=value" `entry` is on the allow list, in a safe form.
bool isAllowedEntry(const std::string& entry);

/// The allowed entries of `environment`, in their order.
std::vector<std::string> allowedEntries(const std::vector<std::string>& environment);

/// What a child started by a process with `environment` gets: the allowed
/// entries, then PATH and HOME; as root PATH is kRootPath and HOME is
/// `rootHome`, otherwise the caller's PATH, HOME, TMPDIR and XDG_DATA_HOME
/// are passed on when set.
std::vector<std::string> childEnvironment(const std::vector<std::string>& environment, bool asRoot,
                                          const std::string& rootHome);

/// childEnvironment() of this process's environment, for its effective user.
std::vector<std::string> childEnvironment();

/// What a program started as root on this process's behalf (root's shell
/// behind su, sudo) gets: the allowed entries and PATH=kRootPath.
std::vector<std::string> rootBoundEnvironment();

/// This process's environment as "NAME=value" entries.
std::vector<std::string> currentEnvironment();

/// Replaces this process's environment with childEnvironment(…, true, …) of
/// it, with the allowed entries of `carried` (a caller's, handed over as
/// arguments) taking the place of its own variables of the same name. For a
/// process running as root, before anything else happens.
void enterRootEnvironment(const std::vector<std::string>& carried);

}  // namespace zuv
