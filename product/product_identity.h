// product_identity.h - the identity record of one product and its build.
//
// Names the product kind, carries the build identity and the installation
// facts that the global product configuration file keeps for an installed
// copy (root directory, service group and user). Copied by value.
// The constructor throws RuntimeError for an unknown code name and passes on
// the ConfigError of a global file with a syntax error; writePackageInfo
// throws FsError.
#pragma once

#include <iosfwd>
#include <string>

#include "product/build_info.h"
#include "product/product_registry.h"

namespace zuv {

class ProductIdentity {
 public:
  /// The record of the product named `codeName`, filled from its group in the
  /// global file when there is one. Throws RuntimeError "Invalid product code
  /// name: <name>" for an unknown name, ConfigError for a malformed global file.
  explicit ProductIdentity(const std::string& codeName);

  /// Writes the code name and full name rows, the build rows and the account
  /// rows that are set; ends without a line break.
  void printIdentity(std::ostream& out) const;
  /// Writes the build rows; nothing when the target architecture is empty.
  /// Ends without a line break.
  void printBuildInfo(std::ostream& out) const;
  /// Writes the package information file for the install routine to `path`;
  /// throws FsError with the path and errno when it cannot be written.
  void writePackageInfo(const std::string& path) const;
  /// The text of the package information file.
  std::string packageInfoText() const;

  ProductKind kind = kNoProduct;
  BuildInfo build;
  std::string rootDir;  ///< installation root of an installed copy
  std::string group;    ///< service group account
  std::string user;     ///< service user account
};

}  // namespace zuv
