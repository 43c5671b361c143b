// installed_copy.cpp - loading a product's group from a system's /etc/zuv.info.
#include "product/installed_copy.h"

#include "product/global_config.h"

namespace zuv {

std::string globalConfigPathBelow(const std::string& root) {
  std::string path = root;
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path + "/etc/zuv.info";
}

std::optional<ProductIdentity> installedCopy(const ProductIdentity& product, const std::string& root) {
  // A copy of the record, emptied of everything but the kind, takes the load.
  ProductIdentity copy = product;
  copy.build.clear();
  copy.rootDir.clear();
  copy.group.clear();
  copy.user.clear();
  // The load at start has said what is wrong with the group.
  if (!loadGlobalConfig(copy, globalConfigPathBelow(root), false)) return std::nullopt;
  return copy;
}

}  // namespace zuv
