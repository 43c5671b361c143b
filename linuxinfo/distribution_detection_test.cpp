// distribution_detection_test.cpp - distribution and release from fixture /etc trees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>

#include "linuxinfo/linux_info.h"
#include "linuxinfo/test_tree.h"

namespace zuv {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

// One fixture: the files written below etc and the LinuxInfo fields expected after detect. Version
// parts are int64_t because -1 shows an unparsed number.
struct Case {
  const char* name;
  std::map<std::string, std::string> files;  // below <root>/etc
  Distribution distribution;
  int64_t major, minor, patch;
  const char* codename;
  const char* description;
};

// Shared by two cases, so the precedence between lsb-release and os-release can be seen.
const std::string kUbuntuLsb =
    "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=20.04\nDISTRIB_CODENAME=focal\n"
    "DISTRIB_DESCRIPTION=\"Ubuntu 20.04.1 LTS\"\n";

// Together, the cases show precedence between the release files. Ubuntu's lsb-release wins over
// os-release and debian_version. os-release then replaces lsb values, but an unquoted VERSION_ID
// is left out. CentOS takes three version parts from centos-release; a non-number like "6.x" gives
// -1. SuSE-release builds "SLES11 SP4" from VERSION and PATCHLEVEL.
const Case kCases[] = {
    {"UbuntuOsReleaseStopsAtId",
     {{"lsb-release", kUbuntuLsb},
      {"os-release", "NAME=\"Ubuntu\"\nID=ubuntu\nPRETTY_NAME=\"not read\"\nVERSION_ID=\"99.1\"\n"},
      {"debian_version", "bullseye/sid\n"}},
     Ubuntu, 20, 4, 0, "focal", "Ubuntu 20.04.1 LTS"},
    {"LinuxMintIgnoresRelease",
     {{"lsb-release", "DISTRIB_ID=LinuxMint\nDISTRIB_RELEASE=20.1\nDISTRIB_CODENAME=ulyssa\n"
                      "DISTRIB_DESCRIPTION=\"Linux Mint 20.1 Ulyssa\"\n"}},
     LinuxMint, 0, 0, 0, "ulyssa", "Linux Mint 20.1 Ulyssa"},
    {"LinesBeforeDistribIdAreLost",
     {{"lsb-release", "DISTRIB_RELEASE=20.04\nDISTRIB_CODENAME=focal\n"
                      "DISTRIB_DESCRIPTION=\"Ubuntu 20.04 LTS\"\nDISTRIB_ID=Ubuntu"}},
     Ubuntu, 0, 0, 0, "", ""},
    {"UnquotedDescriptionStaysWhole",
     {{"lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_DESCRIPTION=Ubuntu\n"}},
     Ubuntu, 0, 0, 0, "", "Ubuntu"},
    {"OtherLsbIdFallsThrough",
     {{"lsb-release", "DISTRIB_ID=Debian\nDISTRIB_DESCRIPTION=\"x\"\n"}, {"debian_version", "9.13\n"}},
     Debian, 9, 13, 0, "stretch", "Debian 9.13.0 (stretch)"},
    {"Debian10OsRelease",
     {{"os-release", "PRETTY_NAME=\"Debian GNU/Linux 10 (buster)\"\nNAME=\"Debian GNU/Linux\"\n"
                     "VERSION_ID=\"10\"\nVERSION=\"10 (buster)\"\nVERSION_CODENAME=buster\nID=debian\n"},
      {"debian_version", "10.7\n"}},
     Debian, 10, 0, 0, "buster", "Debian GNU/Linux 10 (buster)"},
    {"SingleQuotedValues",
     {{"os-release", "ID='debian'\nVERSION_ID='12'\nPRETTY_NAME='Debian GNU/Linux 12 (bookworm)'\n"}},
     Debian, 12, 0, 0, "", "Debian GNU/Linux 12 (bookworm)"},
    {"OnlyOneMatchingPairOfQuotesIsStripped",
     {{"os-release", "ID=debian\nPRETTY_NAME=\"\"Debian\" 12\"\n"}}, Debian, 0, 0, 0, "", "\"Debian\" 12"},
    {"UnquotedVersionIdIsNotTaken",
     {{"os-release", "ID=debian\nVERSION_ID=10\n"}}, Debian, 0, 0, 0, "", ""},
    {"ArchLinux",
     {{"os-release", "NAME=\"Arch Linux\"\nID=arch\nBUILD_ID=rolling\n"}},
     ArchLinux, 0, 0, 0, "", "Arch Linux"},
    {"OpenSuseLeapQuoted",
     {{"os-release", "ID=\"opensuse-leap\"\nVERSION_ID=\"15.2\"\nPRETTY_NAME=\"openSUSE Leap 15.2\"\n"}},
     OpenSuse, 15, 2, 0, "", "openSUSE Leap 15.2"},
    {"AmazonLinux",
     {{"os-release", "ID=\"amzn\"\nVERSION_ID=\"2\"\nPRETTY_NAME=\"Amazon Linux 2\"\n"}},
     AmazonLinux, 2, 0, 0, "", "Amazon Linux 2"},
    {"QuotedVersionWithoutPrettyName",
     {{"os-release", "ID=\"sles\"\nVERSION=\"15-SP2\"\nVERSION_ID=\"15.2\"\n"}},
     Sles, 15, 2, 0, "", "SUSE Linux Enterprise Server 15-SP2"},
    {"UnquotedVersionStaysWhole",
     {{"os-release", "ID=SLED\nVERSION=15\n"}}, Sled, 0, 0, 0, "", "SUSE Linux Enterprise Desktop 15"},
    {"OsReleaseReplacesLsbValues",
     {{"lsb-release", kUbuntuLsb},
      {"os-release", "ID=debian\nVERSION_CODENAME=buster\nPRETTY_NAME=\"Debian 10\"\n"}},
     Debian, 20, 4, 0, "buster", "Debian 10"},
    {"DebianVersion913",
     {{"debian_version", "9.13\n"}}, Debian, 9, 13, 0, "stretch", "Debian 9.13.0 (stretch)"},
    {"DebianVersionBullseyeSid",
     {{"debian_version", "bullseye/sid\n"}}, Debian, 0, 0, 0, "", "Debian 0.0.0 ()"},
    {"CentOs7WithBothReleaseFiles",
     {{"os-release", "NAME=\"CentOS Linux\"\nVERSION=\"7 (Core)\"\nID=\"centos\"\n"
                     "VERSION_ID=\"7\"\nPRETTY_NAME=\"CentOS Linux 7 (Core)\"\n"},
      {"centos-release", "CentOS Linux release 7.9.2009 (Core)\n"},
      {"redhat-release", "CentOS Linux release 7.9.2009 (Core)\n"}},
     CentOS, 7, 9, 2009, "", "CentOS 7.9.2009"},
    {"CentOsLinesBeforeIdStay",
     {{"os-release", "VERSION=\"7 (Core)\"\nVERSION_ID=\"7\"\nVERSION_CODENAME=core\nID=centos\n"},
      {"centos-release", "CentOS Stream release 8\n"}},
     CentOS, 7, 0, 0, "core", "Unknown 7 (Core)"},
    {"CentOsTwoPartsAndBadNumber",
     {{"centos-release", "CentOS release 6.x\n"}}, CentOS, 6, -1, 0, "", "CentOS 6.-1"},
    {"RedHatServer79",
     {{"redhat-release", "Red Hat Enterprise Linux Server release 7.9 (Maipo)\n"}},
     RedHat, 7, 9, 0, "Maipo", "Red Hat 7.9 (Maipo)"},
    {"RedHatSevenFieldsChangeNothing",
     {{"redhat-release", "Red Hat Enterprise Linux release 8.0 (Ootpa)\n"}}, RedHat, 0, 0, 0, "", ""},
    {"SuseReleaseWithoutFinalLineBreak",
     {{"SuSE-release", "SUSE Linux Enterprise Server 11 (x86_64)\nVERSION = 11\nPATCHLEVEL = 4"}},
     Sles, 11, 4, 0, "", "SLES11 SP4"},
    {"Gentoo",
     {{"gentoo-release", "Gentoo Base System release 2.7\n"}, {"debian_version", "9.13\n"}},
     Gentoo, 2, 7, 0, "", "Gentoo 2.7"},
    {"GentooLineWithoutBlank", {{"gentoo-release", "2.7\n"}}, Gentoo, 0, 0, 0, "", ""},
    {"NoFiles", {}, UnknownDistribution, 0, 0, 0, "", ""},
};

// gtest prints a failing Case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DistributionDetection : public ::testing::TestWithParam<Case> {};

TEST_P(DistributionDetection, FillsRecord) {
  const Case& c = GetParam();
  TempTree tree;
  tree.makeDir("etc");
  tree.makeDir("bin");
  for (const auto& [name, content] : c.files) tree.writeFile("etc/" + name, content);
  // PATH holds only the empty bin of the tree, so any program detect looks up in PATH is not found
  // on the host.
  ScopedEnv path("PATH", tree.path("bin"));

  LinuxInfo info;
  std::ostringstream errors;
  // detect reads the etc files below the tree root and writes any complaints to errors.
  detect(info, tree.path(), errors);

  // None of the cases, not even the one without files, may produce a complaint.
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(info.distribution, c.distribution);
  EXPECT_EQ(info.major, c.major);
  EXPECT_EQ(info.minor, c.minor);
  EXPECT_EQ(info.patch, c.patch);
  EXPECT_EQ(info.codename, c.codename);
  EXPECT_EQ(info.description, c.description);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistributionDetection, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DistributionDetection, ReleaseFileFoundThroughSymbolicLink) {
  TempTree tree;
  tree.writeFile("usr/lib/os-release", "ID=arch\n");
  // A relative link into usr/lib must be followed for the distribution to be found.
  tree.link("etc/os-release", "../usr/lib/os-release");
  LinuxInfo info;
  std::ostringstream errors;
  detect(info, tree.path(), errors);
  EXPECT_EQ(info.distribution, ArchLinux);
}

TEST(DistributionDetection, ReleaseFilesThatNeverEndAreNotRead) {
  // A FIFO without a writer would block the open, /dev/zero fill memory: both
  // are passed over, and the regular file behind them still counts.
  TempTree tree;
  tree.writeFile("etc/debian_version", "12.5\n");
  tree.link("etc/lsb-release", "/dev/zero");
  ASSERT_EQ(::mkfifo((tree.path() + "/etc/os-release").c_str(), 0644), 0);
  LinuxInfo info;
  std::ostringstream errors;
  detect(info, tree.path(), errors);
  // Only debian_version is read, giving Debian 12 even though two other release files were
  // present.
  EXPECT_EQ(info.distribution, Debian);
  EXPECT_EQ(info.major, 12);
}

}  // namespace
}  // namespace zuv
