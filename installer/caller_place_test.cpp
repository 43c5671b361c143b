// caller_place_test.cpp - which directories the account behind a root run may write to.
#include "installer/caller_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pal/testing/directory_status.h"

namespace zuv {
namespace {

using testing::directoryStatus;

// Each case hits one branch of mayWriteTo. The owner bits apply when the uid matches, the group
// bits when st_gid is among the account's groups, and the other bits otherwise; a non-directory is
// always refused.
TEST(CallerPlace, TheAccountWritesWhereItsOwnerGroupOrOtherBitsLetIt) {
  const CallerAccount alice{1000, "alice", {1000, 27}};
  struct Case {
    const char* what;
    struct stat status;
    bool writable;
  } cases[] = {
      {"its home", directoryStatus(0755, 1000, 1000), true},
      {"its own read-only directory", directoryStatus(0555, 1000, 1000), false},
      {"/etc", directoryStatus(0755, 0, 0), false},
      {"/tmp", directoryStatus(01777, 0, 0), true},
      {"a directory of one of its groups", directoryStatus(0775, 0, 27), true},
      {"the group may not, others may", directoryStatus(0707, 0, 27), false},
      {"a group it is not in", directoryStatus(0775, 0, 50), false},
      {"a file", [] { struct stat s = directoryStatus(0777, 1000, 1000); s.st_mode = S_IFREG | 0666; return s; }(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(mayWriteTo(c.status, alice), c.writable) << c.what;
}

}  // namespace
}  // namespace zuv
