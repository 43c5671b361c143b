// install_target.cpp - the refusal of a target that others could change.
#include "installer/install_target.h"

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"
#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/root_only_tree.h"
#include "pal/text_domains.h"
#include "pal/users.h"

namespace zuv {

namespace {
// A uid that the local account lookup cannot name prints as its number, so uid 1001 without an
// entry gives "1001".
std::string ownerName(uid_t uid) {
  try {
    UserInfo owner;
    lookupUser(owner, uid, false);
    return owner.name;
  } catch (const Exception&) {
    return std::to_string(uid);
  }
}

// A path that cannot be resolved counts as not the root directory and goes on to the full check.
bool isRoot(const std::string& target) {
  try {
    return fs::canonicalPath(target) == "/";
  } catch (const Exception&) {
    return false;
  }
}

// This always returns false, so each refusal can be returned straight from checkInstallTarget.
bool refuse(const std::string& text) {
  StyleScope style(errorStyle);
  std::cerr << text << std::endl;
  return false;
}
}  // namespace

std::string installTargetRefusal(const std::string& target, const std::string& part,
                                 const std::string& owner, unsigned mode) {
  // %04o prints the mode in octal with at least four digits: 0755 shows as 0755, and 02775 as
  // 2775.
  return format(installerText("Refusing to install into '%s': '%s' (owner '%s', mode %04o) can be changed "
                              "by an account other than root."),
                target.c_str(), part.c_str(), owner.c_str(), mode);
}

bool checkInstallTarget(const std::string& target) {
  if (isRoot(target)) return true;
  try {
    const std::optional<fs::ChangeablePart> part = fs::changeableByOthers(target);
    if (!part) return true;
    return refuse(installTargetRefusal(target, part->path, ownerName(part->owner), part->mode));
  } catch (const Exception& e) {
    return refuse(format(installerText("Refusing to install into '%s': %s"), target.c_str(), e.what()));
  }
}

}  // namespace zuv
