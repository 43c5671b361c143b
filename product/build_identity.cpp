// build_identity.cpp - fills a product identity record from a build identity.
#include "product/build_identity.h"

#include "product/product_identity.h"

namespace zuv {

void applyBuildIdentity(ProductIdentity& identity, const BuildIdentity& build) {
  BuildInfo& info = identity.build;
  info.oemVariant = build.oemVariant;
  // Architecture, system, build type and library type are what this source
  // tree builds; they are no settings.
  info.targetArch = "x86_64";
  info.targetOs = "linux";
  info.buildType = "release-speed";
  info.buildLabel = build.buildLabel;
  info.libType = "shared";
  info.productVersion = build.productVersion;
  info.buildRevision = build.buildRevision;
  info.commitId = build.commitId;
  info.setDate(build.buildMoment);
}

}  // namespace zuv
