// root_environment_test.cpp - what of a caller's environment reaches a tool or root.
#include "installer/root_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zuv {
namespace {

using ::testing::ElementsAreArray;
using Entries = std::vector<std::string>;

// Everything a hostile caller could set, beside what the run needs.
const Entries kCaller = {
    "LANG=de_DE.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "LANGUAGE=de:en", "TERM=xterm-256color", "TZ=Europe/Berlin",
    "ZUV_NO_COLOR=1", "ZUV_I18N_DIR=/tmp/zuvi18n.abc",
    // Never on the list, whatever their value.
    "TAR_OPTIONS=--checkpoint-action=exec=/home/alice/x", "POSIXLY_CORRECT=1", "BASH_ENV=/home/alice/x",
    "ENV=/home/alice/x", "SHELLOPTS=xtrace", "BASH_FUNC_cp%%=() { x; }", "LD_PRELOAD=/home/alice/x.so",
    "LD_LIBRARY_PATH=/home/alice", "GCONV_PATH=/home/alice", "LOCPATH=/home/alice", "USER=alice",
    "ZUV_UNKNOWN=1", "GZIP=-S x", "lc_all=C",
    // Allowed names in forms that name files or smuggle lines.
    "LC_ALL=../../home/alice/x", "LANGUAGE=../../../home/alice/evil", "TERM=../../home/alice/terminfo",
    "LC_TIME=%s", "TZ=/home/alice/zone", "TZ=:../../home/alice/zone", "LANG=C\nLD_PRELOAD=x",
    // The caller's own search path and places.
    "PATH=/home/alice/bin:/usr/bin", "HOME=/home/alice", "TMPDIR=/home/alice/tmp",
    // Malformed.
    "no-equals-sign", "=value"};
const Entries kAllowed = {"LANG=de_DE.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "LANGUAGE=de:en", "TERM=xterm-256color",
                          "TZ=Europe/Berlin", "ZUV_NO_COLOR=1", "ZUV_I18N_DIR=/tmp/zuvi18n.abc"};

TEST(RootEnvironment, RootGetsTheAllowListWithItsOwnPathAndHome) {
  Entries expected = kAllowed;
  expected.insert(expected.end(), {std::string("PATH=") + kRootPath, "HOME=/root"});
  EXPECT_THAT(childEnvironment(kCaller, true, "/root"), ElementsAreArray(expected));
}

TEST(RootEnvironment, TheCallersOwnToolsKeepItsPathAndPlaces) {
  Entries expected = kAllowed;
  expected.insert(expected.end(), {"PATH=/home/alice/bin:/usr/bin", "HOME=/home/alice", "TMPDIR=/home/alice/tmp"});
  EXPECT_THAT(childEnvironment(kCaller, false, "/root"), ElementsAreArray(expected));
}

TEST(RootEnvironment, ZonesAreNamesOrSystemZoneFiles) {
  for (const char* safe : {"TZ=UTC", "TZ=:Europe/Berlin", "TZ=/usr/share/zoneinfo/UTC", "TZ=CET-1CEST"})
    EXPECT_TRUE(isAllowedEntry(safe)) << safe;
  for (const char* unsafe : {"TZ=/etc/../home/x", "TZ=/usr/share/zoneinfo/../../../home/x", "TZ=:/tmp/x"})
    EXPECT_FALSE(isAllowedEntry(unsafe)) << unsafe;
}

}  // namespace
}  // namespace zuv
