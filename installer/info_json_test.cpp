// info_json_test.cpp - the keys and values of the JSON information.
#include "installer/info_json.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <sstream>

#include "pal/testing/scoped_temp_dir.h"
#include "product/global_config.h"

namespace zuv {
namespace {

class InfoJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record's date is local time; the JSON date is UTC whatever the zone.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // The global configuration points at a name in the test's fresh temporary directory that
    // nothing here creates.
    setGlobalConfigPath(dir.path("absent"));
  }
  void TearDown() override {
    // Removing TZ and calling tzset again returns the library to its default zone for the tests
    // that follow.
    unsetenv("TZ");
    tzset();
  }

  // Every field is filled, so each key has a value; 1637665482 seconds is the build date
  // 2021-11-23T11:04:42Z in UTC.
  InfoFacts facts() const {
    InfoFacts facts{ProductIdentity("kvr")};
    BuildInfo& build = facts.product.build;
    build.targetArch = "x86_64";
    build.productVersion = "4.00";
    build.buildRevision = "rev29170";
    build.commitId = "4d1163d342";
    build.setDate(1637665482);
    facts.containedSize = 1234;
    facts.unpackedSize = 5678;
    facts.environment.distribution = Debian;
    facts.environment.description = "Debian 12.5 (bookworm)";
    facts.environment.initSystem = Systemd;
    facts.escalationTool = Sudo;
    return facts;
  }

  static std::string json(const InfoFacts& facts) {
    std::ostringstream out;
    writeInfoJson(out, facts);
    return out.str();
  }

  testing::ScopedTempDir dir;
};

// The whole text is compared, so key order, two-space indentation per level and the closing line
// break are all pinned; no attachment and no installed copy both give null.
TEST_F(InfoJsonTest, EveryKeyWithoutAnInstalledCopy) {
  EXPECT_EQ(json(facts()),
            "{\n"
            "  \"format\": 1,\n"
            "  \"product\": {\n"
            "    \"code\": \"kvr\",\n"
            "    \"name\": \"ZUV Trusted Lan Sensing Server\",\n"
            "    \"version\": \"4.00\",\n"
            "    \"build_revision\": \"rev29170\",\n"
            "    \"commit_id\": \"4d1163d342\",\n"
            "    \"build_date\": \"2021-11-23T11:04:42Z\",\n"
            "    \"architecture\": \"x86_64\"\n"
            "  },\n"
            "  \"sizes\": {\n"
            "    \"contained\": 1234,\n"
            "    \"unpacked\": 5678,\n"
            "    \"attached_configuration\": null\n"
            "  },\n"
            "  \"environment\": {\n"
            "    \"distribution\": \"Debian\",\n"
            "    \"version\": \"Debian 12.5 (bookworm)\",\n"
            "    \"init_system\": \"systemd\",\n"
            "    \"escalation_tool\": \"sudo\"\n"
            "  },\n"
            "  \"installed\": null\n"
            "}\n");
}

TEST_F(InfoJsonTest, UnknownsAreNullNotTranslatedWords) {
  InfoFacts unknown = facts();
  // Emptying the build keeps code and name, which come from the kind; every other product key
  // turns null.
  unknown.product.build = BuildInfo{};
  // A present attachment of size zero must print 0, not null.
  unknown.attachedSize = 0;
  unknown.environment = LinuxInfo{};
  unknown.escalationTool = UnknownTool;
  const std::string text = json(unknown);
  for (const char* line :
       {"\"version\": null", "\"build_revision\": null", "\"commit_id\": null", "\"build_date\": null",
        "\"architecture\": null", "\"attached_configuration\": 0", "\"distribution\": null",
        "\"init_system\": null", "\"escalation_tool\": null"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  // Searching for "nknown" catches both "unknown" and "Unknown" wherever either might slip in.
  EXPECT_EQ(text.find("nknown"), std::string::npos) << text;
}

TEST_F(InfoJsonTest, InstalledCopyWithHostileTexts) {
  InfoFacts withCopy = facts();
  ProductIdentity copy = withCopy.product;
  // The empty build leaves build_revision null, and the group that is never set is null too.
  copy.build = BuildInfo{};
  copy.build.productVersion = "3.9\"";
  copy.rootDir = std::string("/opt/\\z\x01\xff");
  copy.user = "zuv";
  withCopy.installed = copy;
  const std::string text = json(withCopy);
  EXPECT_NE(text.find("  \"installed\": {\n"
                      "    \"root\": \"/opt/\\\\z\\u0001\xEF\xBF\xBD\",\n"
                      "    \"version\": \"3.9\\\"\",\n"
                      "    \"build_revision\": null,\n"
                      "    \"group\": null,\n"
                      "    \"user\": \"zuv\"\n"
                      "  }\n"
                      "}\n"),
            std::string::npos)
      << text;
}

TEST(IsoUtcDateTest, Dates) {
  EXPECT_EQ(isoUtcDate(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(isoUtcDate(1637665482), "2021-11-23T11:04:42Z");
  // A value of -1 shows that a time before the epoch converts as well.
  EXPECT_EQ(isoUtcDate(-1), "1969-12-31T23:59:59Z");
}

}  // namespace
}  // namespace zuv
