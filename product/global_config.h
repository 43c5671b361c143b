// global_config.h - reading the global product configuration file (/etc/zuv.info).
//
// The file is in libconfig syntax: one group per installed product, named with
// the product's section name, holding `root` and optionally the build identity
// and the service accounts. It is only read, never written, and nothing is
// cached between reads. A syntax error or an `@include` throws ConfigError;
// a missing or unreadable file is no error.
#pragma once

#include <string>

namespace libconfig {
class Config;
}

namespace zuv {

class ProductIdentity;

/// The path of the global file; "/etc/zuv.info" unless changed.
const std::string& globalConfigPath();
/// Changes the path (for tests); trailing '/' are removed, at least one character is kept.
void setGlobalConfigPath(const std::string& path);

/// Reads the global file into `document`. False when it cannot be read (missing,
/// not readable, not a regular file); ConfigError naming the path when it has a
/// syntax error, an `@include` (never followed) or a NUL byte.
bool readGlobalConfig(libconfig::Config& document);
/// The same for the file at `path` (another system's /etc/zuv.info, a test's).
bool readGlobalConfig(libconfig::Config& document, const std::string& path);

/// Fills `identity` from the group of its kind: root, the build identity (texts
/// not given are emptied, the date unset) and the accounts (cleared when not
/// given). False, with `identity` unchanged, when the file cannot be read or
/// has no such group; false with a message on standard error when the group
/// has no string `root`. Throws ConfigError on a syntax error.
bool loadGlobalConfig(ProductIdentity& identity);
/// The same for the file at `path`; without `reportMissingRoot` a group
/// without its root is passed over silently (a second look at a file whose
/// first load has said so).
bool loadGlobalConfig(ProductIdentity& identity, const std::string& path, bool reportMissingRoot = true);

}  // namespace zuv
