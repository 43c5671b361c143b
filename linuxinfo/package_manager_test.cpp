// package_manager_test.cpp - package lists from the real dpkg-query and from stand-ins.
#include "linuxinfo/package_manager.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <sstream>

#include "linuxinfo/test_tree.h"
#include "pal/error.h"
#include "pal/proc/test_platform.h"
#include "pal/proc/path_lookup.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

// Reads the shell command's whole output until fread returns 0. The exit status from pclose is
// ignored, so only a failed popen throws.
std::string commandOutput(const char* command) {
  FILE* pipe = ::popen(command, "r");
  if (pipe == nullptr) throw std::runtime_error(std::string("popen failed: ") + command);
  std::string text;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

std::string listed(const PackageList& packages) {
  std::ostringstream out;
  // Uses the PackageEntry operator<<, giving "name version" lines that can be compared with the
  // sed output as one text.
  for (const PackageEntry& entry : packages) out << entry << '\n';
  return out.str();
}

TEST(PackageManager, DpkgListsWhatDpkgQueryShows) {
  // The expected text strips a ":arch" suffix from the name and turns the tab into a blank,
  // matching the "${Package} ${Version}" format that DpkgPackageManager asks for.
  if (proc::findInPath("dpkg-query").empty()) GTEST_SKIP() << "no dpkg-query here";
  // dpkg-query -W prints name (with :arch for multi-arch packages), a tab and the version.
  const std::string expected =
      commandOutput("dpkg-query -W | sed -e 's/:[^\\t]*\\t/\\t/' -e 's/\\t/ /'");
  const PackageList packages = DpkgPackageManager().installedPackages();
  EXPECT_GT(packages.size(), 10u);
  EXPECT_EQ(listed(packages), expected);
}

// A directory of stand-ins first in PATH; each records its arguments, one
// "[argument]" per line, in <dir>/args.
class StandInTest : public ::testing::Test {
 protected:
  void standIn(const std::string& name, const std::string& body) {
    tree.writeFile("bin/" + name,
                   "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >" + tree.path("args") + "\n" +
                       body + "\n",
                   0755);
  }
  std::string arguments() const { return testing::readFile(tree.path("args")); }

  // The error that listing with `Manager` ends in; a listing that succeeds fails the test.
  template <typename Manager>
  static RuntimeError listingError() {
    try {
      Manager().installedPackages();
    } catch (const RuntimeError& e) {
      return e;
    }
    ADD_FAILURE() << "no exception";
    return RuntimeError("");
  }

  TempTree tree;
  ScopedEnv path{"PATH", tree.path("bin") + ":/usr/bin:/bin"};
};

TEST_F(StandInTest, EachFamilyRunsItsCommandLineAndKeepsTheOrder) {
  struct Case {
    const char* program;
    std::unique_ptr<PackageManager> manager;
    const char* arguments;
  };
  Case cases[] = {
      {"rpm", packageManagerFor(CentOS), "[-qa]\n[--queryformat]\n[%{name} %{version}\n]\n"},
      {"pacman", packageManagerFor(ArchLinux), "[-Q]\n"},
      {"qlist", packageManagerFor(Gentoo), "[--installed]\n[--format]\n[%[CATEGORY]/%[PN] %[PV]]\n"},
      {"dpkg-query", packageManagerFor(Ubuntu), "[-f]\n[${Package} ${Version}\n]\n[--show]\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.program);
    // Every family gets the same output. The second line has two blanks, and each version holds
    // characters such as ':' and '.' that must reach the version unchanged.
    standIn(c.program, "printf 'bash 5.0-6ubuntu1.1\\nzlib1g  1:1.2.11.dfsg-2\\n'");
    ASSERT_NE(c.manager, nullptr);
    const PackageList packages = c.manager->installedPackages();
    EXPECT_EQ(packages, (PackageList{{"bash", "5.0-6ubuntu1.1"}, {"zlib1g", "1:1.2.11.dfsg-2"}}));
    EXPECT_EQ(arguments(), c.arguments);
  }
}

TEST_F(StandInTest, LastLineWithoutLineFeedAndEmptyOutput) {
  // "b 2" has no final line feed and still counts. "exit 0" prints nothing and gives an empty
  // list, not an error.
  standIn("rpm", "printf 'a 1\\nb 2'");
  EXPECT_EQ(RpmPackageManager().installedPackages(), (PackageList{{"a", "1"}, {"b", "2"}}));
  standIn("rpm", "exit 0");
  EXPECT_TRUE(RpmPackageManager().installedPackages().empty());
}

TEST_F(StandInTest, MalformedLinesAreReportedBeforeTheExitStatus) {
  for (const char* line : {"bash", "bash 5.1 4.el8", ""}) {
    SCOPED_TRACE(line);
    // Each case prints a valid line, the bad one and another valid line and then exits with 3. The
    // expected text names the bad line, not the exit status, and "" is an empty line.
    standIn("pacman", std::string("printf 'ok 1\\n%s\\nlater 2\\n' '") + line + "'; exit 3");
    EXPECT_EQ(std::string(listingError<PacmanPackageManager>().what()),
              std::string("Invalid package list line ") + line);
  }
}

TEST_F(StandInTest, FailingToolCarriesItsErrorOutput) {
  standIn("qlist", "echo 'qlist: no portage tree' >&2; exit 1");
  EXPECT_EQ(listingError<EmergePackageManager>().report(), "Unable to call 'qlist'\nqlist: no portage tree\n");
  standIn("qlist", "echo 'x 1'; kill -9 $$");
  EXPECT_STREQ(listingError<EmergePackageManager>().what(), "Unable to call 'qlist'");
}

TEST_F(StandInTest, MissingToolCannotBeCalled) {
  // An empty directory as PATH makes the lookup fail; the cause carries the system's error text
  // for the missing program.
  ScopedEnv emptyPath("PATH", tree.makeDir("empty"));
  const RuntimeError e = listingError<PacmanPackageManager>();
  EXPECT_EQ(e.message(), "Unable to call 'pacman'");
  ASSERT_NE(e.cause(), nullptr);
  EXPECT_NE(e.cause()->message().find("No such file or directory"), std::string::npos) << e.report();
}

TEST_F(StandInTest, LargeErrorOutputDoesNotBlockTheList) {
  // Far more than a pipe buffer on both streams, error output first.
  standIn("rpm",
          "i=0; while [ $i -lt 3000 ]; do echo \"warning: some long complaint number $i about the database\" >&2; "
          "i=$((i+1)); done; i=0; while [ $i -lt 20000 ]; do echo \"package$i 1.$i\"; i=$((i+1)); done");
  // 3000 error lines and 20000 output lines exceed a pipe buffer on both streams; reading only one
  // pipe at a time would leave the tool blocked on the other.
  const PackageList packages = RpmPackageManager().installedPackages();
  ASSERT_EQ(packages.size(), 20000u);
  EXPECT_EQ(packages.back(), (PackageEntry{"package19999", "1.19999"}));
}

TEST(PackageManagerFor, FamilyOfEachDistribution) {
  const auto family = [](Distribution distribution) -> std::string {
    const std::unique_ptr<PackageManager> manager = packageManagerFor(distribution);
    if (!manager) return "none";
    if (dynamic_cast<DpkgPackageManager*>(manager.get())) return "dpkg";
    if (dynamic_cast<RpmPackageManager*>(manager.get())) return "rpm";
    if (dynamic_cast<PacmanPackageManager*>(manager.get())) return "pacman";
    if (dynamic_cast<EmergePackageManager*>(manager.get())) return "emerge";
    return "other";
  };
  std::string all;
  // Each integer from 0 through 12 is cast to Distribution; the expected text lists the family for
  // each in that order.
  for (int value = 0; value <= 12; ++value) all += family(static_cast<Distribution>(value)) + " ";
  // Ubuntu Debian CentOS RedHat Arch Gentoo openSUSE SLES SLED Mint Amazon Unknown 12
  EXPECT_EQ(all, "dpkg dpkg rpm rpm pacman emerge rpm rpm rpm none rpm none none ");
}

}  // namespace
}  // namespace zuv
