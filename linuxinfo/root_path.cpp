// root_path.cpp - joining a root directory and a fixed system path.
#include "linuxinfo/root_path.h"

namespace zuv {

std::string rootedPath(const std::string& root, const std::string& absolutePath) {
  std::string base = root;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + absolutePath;
}

}  // namespace zuv
