// report_test.cpp - version text and the environment report.
#include "linuxinfo/report.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <sstream>

#include "linuxinfo/test_tree.h"
#include "pal/text_domains.h"

namespace zuv {
namespace {

LinuxInfo record(Distribution distribution, int64_t major, int64_t minor, int64_t patch,
                 const std::string& codename, InitSystem init, EscalationTool tool) {
  // The description is set to a text that no expected report contains, so every report case also
  // shows that writeReport leaves it out.
  LinuxInfo info;
  info.distribution = distribution;
  info.major = major;
  info.minor = minor;
  info.patch = patch;
  info.codename = codename;
  info.initSystem = init;
  info.escalationTool = tool;
  info.description = "never printed";
  return info;
}

std::string report(const LinuxInfo& info) {
  std::ostringstream out;
  // Also checks that writeReport returns the very stream it was given.
  EXPECT_EQ(&writeReport(out, info), &out);
  return out.str();
}

TEST(VersionText, LeavesOutEveryZero) {
  struct Case {
    int64_t major, minor, patch;
    const char* expected;
  };
  // Includes the odd results of dropping each zero on its own, ".4" and "6.-1", so any change to
  // that rule shows here.
  const Case cases[] = {
      {20, 4, 0, "20.4"}, {10, 0, 0, "10"}, {7, 0, 1, "7.1"},  {7, 9, 2009, "7.9.2009"},
      {0, 0, 0, ""},      {0, 4, 0, ".4"},  {6, -1, 0, "6.-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(versionText(record(Debian, c.major, c.minor, c.patch, "", Systemd, Su)), c.expected)
        << c.major << " " << c.minor << " " << c.patch;
  }
}

TEST(WriteReport, LeavesOutEmptyVersionAndCodename) {
  struct Case {
    const char* name;
    LinuxInfo info;
    const char* expected;
  };
  // The cases cover all five lines, the three lines of a default LinuxInfo, a dropped zero minor,
  // and a code name with format directives that must be printed as given.
  const Case cases[] = {
      {"Ubuntu 20.04 has five lines", record(Ubuntu, 20, 4, 0, "focal", Systemd, Sudo),
       "Distribution name: Ubuntu\n"
       "Version: 20.4\n"
       "Codename: focal\n"
       "Init system: systemd\n"
       "Escalation tool: sudo\n"},
      {"nothing detected has three lines", LinuxInfo{},
       "Distribution name: Unknown\n"
       "Init system: Unknown Init System\n"
       "Escalation tool: unknown escalation tool\n"},
      {"zero minor is left out", record(CentOS, 7, 0, 1, "", SysV, Su),
       "Distribution name: CentOS\n"
       "Version: 7.1\n"
       "Init system: UNIX System V\n"
       "Escalation tool: su\n"},
      {"values with percent signs are no formats", record(Debian, 0, 0, 0, "%s%n", Docker, Su),
       "Distribution name: Debian\n"
       "Codename: %s%n\n"
       "Init system: Docker\n"
       "Escalation tool: su\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(report(c.info), c.expected);
  }
}

// Labels and Unknown texts follow the catalogue of "tuxinfo"; the other names
// never do, even when the catalogue has entries for them.
TEST(WriteReport, TranslatesLabelsButNotNames) {
  testing::TempTree tree;
  // "Ubuntu" and "systemd" have entries mapped to "WRONG", so a report that shows them translated
  // fails; the label and Unknown entries must be used.
  const std::string i18n = tree.tuxinfoCatalogue(
      "msgid \"Distribution name: %s\"\nmsgstr \"Distribution: %s\"\n\n"
      "msgid \"Init system: %s\"\nmsgstr \"Init: %s\"\n\n"
      "msgid \"Escalation tool: %s\"\nmsgstr \"Tool: %s\"\n\n"
      "msgid \"Unknown\"\nmsgstr \"Unbekannt\"\n\n"
      "msgid \"unknown escalation tool\"\nmsgstr \"unbekannt\"\n\n"
      "msgid \"Ubuntu\"\nmsgstr \"WRONG\"\n\n"
      "msgid \"systemd\"\nmsgstr \"WRONG\"\n");

  // LANGUAGE is honoured by any locale but "C"; C.UTF-8 is always present.
  std::string ubuntu, unknown;
  {
    // LANGUAGE "xx" selects the test catalogue. The ScopedEnv ends with the block, before the
    // locale is reset to "C" for later tests.
    testing::ScopedEnv language("LANGUAGE", "xx");
    ASSERT_NE(::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    setTranslationsDir(i18n);
    bindTextDomain(domain::kTuxinfo);
    ubuntu = report(record(Ubuntu, 0, 0, 0, "", Systemd, UnknownTool));
    unknown = report(LinuxInfo{});
  }
  ::setlocale(LC_ALL, "C");

  EXPECT_EQ(ubuntu,
            "Distribution: Ubuntu\n"
            "Init: systemd\n"
            "Tool: unbekannt\n");
  // "Unknown" becomes "Unbekannt" for the distribution, while "Unknown Init System" has no entry
  // and stays as it is.
  EXPECT_EQ(unknown,
            "Distribution: Unbekannt\n"
            "Init: Unknown Init System\n"
            "Tool: unbekannt\n");
}

}  // namespace
}  // namespace zuv
