// build_identity.cpp - the identity values of this build.
#include "installer/build_identity.h"

#include "product/product_identity.h"

namespace zuv {

namespace {
/// 2021-11-23 11:04:42 UTC, the moment this build was made.
constexpr int64_t kBuildMoment = 1637665482;
}  // namespace

void applyBuildIdentity(ProductIdentity& identity) {
  BuildInfo& build = identity.build;
  build.oemVariant = "";
  build.targetArch = "x86_64";
  build.targetOs = "linux";
  build.buildType = "release-speed";
  build.buildLabel = "release-kvr-4-0";
  build.libType = "shared";
  build.productVersion = buildVersion();
  build.buildRevision = "rev29170";
  build.commitId = "4d1163d342";
  build.setDate(kBuildMoment);
}

const char* buildVersion() { return "4.00"; }

const char* supportAddress() { return "support@zuv-helpdesk.example"; }

}  // namespace zuv
