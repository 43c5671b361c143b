// test_support.h - what the file and path operation tests of this module share
// (tests only, not part of the library).
//
// FsFixture gives each test the C locale (so that error texts are the English
// ones), umask 022 and a scoped temporary directory; expectFsError checks the
// exact class, location and errno of a thrown FsError.
#pragma once

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

#include <string>
#include <typeinfo>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs::test {

/// A fixture with the C locale, umask 022 (the old mask comes back at the end) and `dir_`.
class FsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setlocale(LC_ALL, "C");
    oldMask_ = umask(022);
  }
  void TearDown() override { umask(oldMask_); }

  zuv::testing::ScopedTempDir dir_;

 private:
  mode_t oldMask_ = 0;
};

/// Adds a failure unless `call` throws exactly `Expected` with `location` and `errorNumber`.
template <typename Expected, typename Call>
void expectFsError(Call call, const std::string& location, int errorNumber) {
  try {
    call();
    ADD_FAILURE() << "no exception for " << location;
  } catch (const Expected& e) {
    EXPECT_EQ(typeid(e), typeid(Expected)) << e.what();
    EXPECT_EQ(e.location(), location);
    EXPECT_EQ(e.errorNumber(), errorNumber);
  }
}

}  // namespace zuv::fs::test
