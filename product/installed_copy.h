// installed_copy.h - the installed copy of a product that a system's global
// product configuration file records.
//
// The file is read below a system root ("/" for this system) so that tests
// and tools can look at another tree. Throws the ConfigError of a file with a
// syntax error; a missing or unreadable file is no error.
#pragma once

#include <optional>
#include <string>

#include "product/product_identity.h"

namespace zuv {

/// The global product configuration file of the system below `root`:
/// "<root>/etc/zuv.info" ("/etc/zuv.info" for root "/" or "").
std::string globalConfigPathBelow(const std::string& root);

/// The installed copy of `product`'s kind as that file records it: root
/// directory, build identity and accounts of its group, everything the group
/// does not give left empty. Nothing when the file cannot be read, has no
/// group for the kind, or the group has no string `root` (not reported
/// again: the product's identity is loaded at start, which says so).
std::optional<ProductIdentity> installedCopy(const ProductIdentity& product, const std::string& root);

}  // namespace zuv
