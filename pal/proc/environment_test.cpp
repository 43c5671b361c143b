// environment_test.cpp - environment variables round trip.
#include "pal/proc/environment.h"

#include <gtest/gtest.h>

#include <string.h>

#include "pal/error.h"

namespace zuv::proc {
namespace {

TEST(EnvironmentTest, SetGetUnset) {
  const std::string name = "ZUVPAL_ENVIRONMENT_TEST";
  // Starting from a non-empty value checks that a miss clears it rather than leaving it untouched.
  std::string value = "stale";
  EXPECT_FALSE(getEnv(name, value));
  EXPECT_EQ(value, "");

  setEnv(name, "first");
  // Setting the name twice checks replacement, and the '=' inside the value shows that only the
  // first '=' of an environment entry ends the name.
  setEnv(name, "second=with equals");
  EXPECT_TRUE(getEnv(name, value));
  EXPECT_EQ(value, "second=with equals");

  bool inArray = false;
  for (char** entry = environmentArray(); *entry != nullptr; ++entry) {
    inArray = inArray || strcmp(*entry, "ZUVPAL_ENVIRONMENT_TEST=second=with equals") == 0;
  }
  EXPECT_TRUE(inArray);

  setEnv(name, "");
  EXPECT_TRUE(getEnv(name, value)) << "an empty value is still set";
  EXPECT_EQ(value, "");

  unsetEnv(name);
  // Unsetting twice checks that removing a name that is no longer set is harmless.
  unsetEnv(name);
  EXPECT_FALSE(getEnv(name, value));
}

TEST(EnvironmentTest, InvalidNameThrowsOsError) {
  EXPECT_THROW(setEnv("BAD=NAME", "x"), OsError);
  EXPECT_THROW(setEnv("", "x"), OsError);
}

}  // namespace
}  // namespace zuv::proc
