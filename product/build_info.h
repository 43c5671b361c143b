// build_info.h - the identity of one build of a product.
//
// Nine texts (empty means "not known") and the build date as local calendar
// time. A new BuildInfo has empty texts and an unset date. Nothing here throws
// except on memory exhaustion.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace zuv {

struct BuildInfo {
  std::string oemVariant;      ///< empty for the standard variant
  std::string targetArch;      ///< an empty architecture means "no build identity"
  std::string targetOs;
  std::string buildType;
  std::string buildLabel;
  std::string libType;
  std::string productVersion;
  std::string buildRevision;
  std::string commitId;
  std::tm buildDate = unsetDate();  ///< local calendar time; see isDateSet()

  /// The unset date: every field zero, no daylight-saving information, no zone name.
  static std::tm unsetDate();

  /// True unless buildDate is in the unset state.
  bool isDateSet() const;
  /// Puts buildDate into the unset state.
  void clearDate();
  /// Sets buildDate to the local time of `seconds` since the epoch; leaves the
  /// date unset and returns false when that time cannot be represented.
  bool setDate(int64_t seconds);
  /// The build date as seconds since the epoch (mktime on a copy).
  int64_t dateSeconds() const;
  /// Empties the nine texts and unsets the date.
  void clear();
};

}  // namespace zuv
