// build_info.cpp - the build date helpers.
#include "product/build_info.h"

namespace zuv {

// tm_gmtoff and tm_zone are extension fields that value-initialisation already zeroes. tm_isdst -1
// is the one field that differs from a zeroed tm.
std::tm BuildInfo::unsetDate() {
  std::tm date{};
  date.tm_isdst = -1;
  date.tm_gmtoff = 0;
  date.tm_zone = nullptr;
  return date;
}

// localtime_r never yields tm_mday 0, so every date that setDate stores reads as set.
bool BuildInfo::isDateSet() const {
  const std::tm& d = buildDate;
  return d.tm_sec != 0 || d.tm_min != 0 || d.tm_hour != 0 || d.tm_mday != 0 || d.tm_mon != 0 ||
         d.tm_year != 0 || d.tm_wday != 0 || d.tm_yday != 0 || d.tm_isdst != -1 ||
         d.tm_gmtoff != 0 || d.tm_zone != nullptr;
}

void BuildInfo::clearDate() { buildDate = unsetDate(); }

bool BuildInfo::setDate(int64_t seconds) {
  const time_t when = static_cast<time_t>(seconds);
  std::tm date{};
  if (!localtime_r(&when, &date)) {
    clearDate();
    return false;
  }
  buildDate = date;
  return true;
}

// mktime normalises the tm it is given, so it works on a copy and buildDate stays as it is.
int64_t BuildInfo::dateSeconds() const {
  std::tm copy = buildDate;
  return static_cast<int64_t>(mktime(&copy));
}

void BuildInfo::clear() { *this = BuildInfo{}; }

}  // namespace zuv
