// product_identity.cpp - construction, printing and the package information file.
#include "product/product_identity.h"

#include <ostream>
#include <sstream>

#include "pal/error.h"
#include "pal/text_domains.h"
#include "product/global_config.h"
#include "product/info_file.h"

namespace zuv {

namespace {


void row(std::ostream& out, const char* label, const std::string& value) {
  // Labels are looked up through tuxinfoText, so rows follow the translation in use, while values
  // are printed as they stand.
  out << tuxinfoText(label) << ": " << value;
}

std::string formatDate(const std::tm& date) {
  // mktime normalises a copy and fills fields such as the weekday that %c prints; the caller's
  // date is left untouched.
  std::tm normalised = date;
  mktime(&normalised);
  char buffer[256];
  // strftime returns 0 when the text does not fit in 256 bytes, which yields an empty string.
  const size_t length = strftime(buffer, sizeof buffer, "%c", &normalised);
  return std::string(buffer, length);
}

}  // namespace

ProductIdentity::ProductIdentity(const std::string& codeName) {
  const std::optional<ProductKind> found = kindFromCodeName(codeName);
  // The name is checked before the global file is read, so an unknown name throws RuntimeError
  // even when that file is malformed.
  if (!found) throw RuntimeError(std::string(tuxinfoText("Invalid product code name")) + ": " + codeName);
  kind = *found;
  loadGlobalConfig(*this);
}

void ProductIdentity::printBuildInfo(std::ostream& out) const {
  // Without an architecture no build rows are written at all, even when other build fields hold
  // values.
  if (build.targetArch.empty()) return;
  if (!build.productVersion.empty()) {
    row(out, "Product version", build.productVersion);
    out << '\n';
  }
  // Once the architecture is set, the OS, library type and build type rows always appear, even
  // when empty, e.g. "Target OS: ".
  row(out, "Target architecture", build.targetArch);
  out << '\n';
  row(out, "Target OS", build.targetOs);
  out << '\n';
  row(out, "Library type", build.libType);
  out << '\n';
  row(out, "Build type", build.buildType);
  // Each optional row writes its line break before itself, so the block never ends with one.
  if (!build.buildLabel.empty()) {
    out << '\n';
    row(out, "Build label", build.buildLabel);
  }
  if (!build.buildRevision.empty()) {
    out << '\n';
    row(out, "Build revision", build.buildRevision);
  }
  if (!build.commitId.empty()) {
    out << '\n';
    row(out, "Commit ID", build.commitId);
  }
  if (build.isDateSet()) {
    out << '\n';
    row(out, "Build date", formatDate(build.buildDate));
  }
}

void ProductIdentity::printIdentity(std::ostream& out) const {
  row(out, "Product code name", codeName(kind));
  out << '\n';
  row(out, "Product full name", fullName(kind, build.oemVariant));
  // The line break belongs to the build rows, so that a record without them
  // still ends without one and shows no empty line before its accounts.
  std::ostringstream buildRows;
  printBuildInfo(buildRows);
  if (!buildRows.str().empty()) out << '\n' << buildRows.str();
  if (!group.empty()) {
    out << '\n';
    row(out, "Group Account", group);
  }
  if (!user.empty()) {
    out << '\n';
    row(out, "User Account", user);
  }
}

namespace {
InfoFile packageInfo(const ProductIdentity& identity) {
  const ProductKind kind = identity.kind;
  const BuildInfo& build = identity.build;
  InfoFile info;
  info.set("product", codeName(kind));
  // This uses the same gate as printBuildInfo: without an architecture the file holds only the
  // product line. Unlike the printed rows, oem, version_nr and scm_id are written even when empty.
  if (!build.targetArch.empty()) {
    info.set("oem", build.oemVariant);
    info.set("arch", build.targetArch);
    info.set("os", build.targetOs);
    info.set("build_type", build.buildType);
    info.set("lib_type", build.libType);
    info.set("version_nr", build.productVersion);
    info.set("scm_id", build.commitId);
    if (!build.buildLabel.empty()) info.set("build_label", build.buildLabel);
    if (!build.buildRevision.empty()) info.set("build_nr", build.buildRevision);
    // An unset date has no moment; mktime would turn it into a made-up one in 1899.
    if (build.isDateSet()) info.set("build_date", std::to_string(build.dateSeconds()));
  }
  return info;
}
}  // namespace

void ProductIdentity::writePackageInfo(const std::string& path) const { packageInfo(*this).writeFile(path); }

std::string ProductIdentity::packageInfoText() const { return packageInfo(*this).text(); }

}  // namespace zuv
