// locations.cpp - well-known directories and mkdtemp.
#include "pal/fs/locations.h"

#include <errno.h>
#include <stdlib.h>

#include "pal/errno_map.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/path.h"
#include "pal/users.h"

namespace zuv::fs {

std::string tempDir() {
  const char* value = ::getenv("TMPDIR");
  if (value && *value) {
    std::string dir = stripTrailingSlashes(value);
    try {
      if (exists(dir, true)) return dir;
    } catch (const Exception&) {
      // Not usable (e.g. not searchable): the default serves.
    }
  }
  return "/tmp";
}

std::string logDir() { return "/var/log"; }

std::string configDir() { return "/etc"; }

std::string homeDir() {
  const std::string& login = loginName();
  if (!login.empty()) {
    try {
      UserInfo user;
      lookupUser(user, login, false);
      return stripTrailingSlashes(user.home);
    } catch (const Exception&) {
      // A login name without an entry: fall back as without a login session.
    }
  }
  // Without a login session (a service, a container) the home is the effective user's.
  return stripTrailingSlashes(effectiveUser().home);
}

std::string dataHome() {
  if (const char* value = ::getenv("XDG_DATA_HOME")) return stripTrailingSlashes(value);
  return homeDir() + "/.local/share";
}

std::string documentsDir() { return homeDir() + "/Documents"; }

void makeTempDir(std::string& templ) {
  std::string name = templ.find('/') == std::string::npos ? tempDir() + "/" + templ : templ;
  name += "XXXXXX";
  if (!::mkdtemp(name.data())) throwFsError(FsOp::Other, templ, errno);
  templ = name;
}

}  // namespace zuv::fs
