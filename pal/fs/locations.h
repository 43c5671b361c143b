// locations.h - well-known directories and fresh temporary directories.
//
// The location queries never throw; makeTempDir() throws FsError.
#pragma once

#include <string>

namespace zuv::fs {

/// TMPDIR without trailing slashes when it names an existing path (links
/// followed); otherwise "/tmp".
std::string tempDir();
/// "/var/log".
std::string logDir();
/// "/etc".
std::string configDir();
/// The home directory of the login user without trailing slashes; of the
/// effective user when there is no login name or it has no entry; empty when
/// neither is known.
std::string homeDir();
/// XDG_DATA_HOME without trailing slashes whenever it is set (also when
/// empty); otherwise homeDir() + "/.local/share".
std::string dataHome();
/// homeDir() + "/Documents".
std::string documentsDir();
/// Creates a new directory (mode 0700) named `templ` + six random characters;
/// a `templ` without '/' is put into tempDir(). `templ` receives the path
/// made. FsError with the caller's template.
void makeTempDir(std::string& templ);

}  // namespace zuv::fs
