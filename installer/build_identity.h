// build_identity.h - the identity of this build of the installer.
#pragma once

namespace zuv {

class ProductIdentity;

/// Replaces the nine build texts and the build date of `identity` with this
/// build's values; root directory and accounts stay as they are.
void applyBuildIdentity(ProductIdentity& identity);

/// The product version of this build ("4.00").
const char* buildVersion();

/// The support e-mail address named in the support hint.
const char* supportAddress();

}  // namespace zuv
