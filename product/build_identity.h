// build_identity.h - the identity that a program's build gives it.
//
// The values are build settings: each program links exactly one definition
// of thisBuild(), generated from the settings of its build (the vendor's
// product code, version, support address and so on; see
// embed/ZuvIdentity.cmake). Nothing here throws except on memory exhaustion.
#pragma once

#include <cstdint>

namespace zuv {

class ProductIdentity;

struct BuildIdentity {
  const char* codeName;        ///< the product's code name in the registry
  const char* oemVariant;      ///< empty for the standard variant
  const char* productVersion;
  const char* buildLabel;      ///< the release line; empty when not known
  const char* buildRevision;   ///< empty when not known
  const char* commitId;        ///< empty when not known
  int64_t buildMoment;         ///< the build date, seconds since the epoch
  const char* supportAddress;  ///< the e-mail address named in the support hint
};

/// The identity of this program's build.
const BuildIdentity& thisBuild();

/// Replaces the nine build texts and the build date of `identity` with the
/// values of `build`; root directory and accounts stay as they are.
void applyBuildIdentity(ProductIdentity& identity, const BuildIdentity& build);

}  // namespace zuv
