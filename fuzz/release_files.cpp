// release_files.cpp - the readers of os-release, lsb-release and the
// distribution release files, on a fixture /etc.
//
// Input: one byte that chooses the file, then its content.
#include "fuzz/fuzz_support.h"
#include "linuxinfo/linux_info.h"
#include "linuxinfo/lsb_release.h"
#include "linuxinfo/os_release.h"
#include "linuxinfo/release_file.h"
#include "pal/error.h"

namespace {

struct ReleaseFile {
  const char* name;
  zuv::Distribution format;  // for the distribution release files
};

constexpr ReleaseFile kFiles[] = {
    {"os-release", zuv::UnknownDistribution}, {"lsb-release", zuv::UnknownDistribution},
    {"gentoo-release", zuv::Gentoo},          {"debian_version", zuv::Debian},
    {"centos-release", zuv::CentOS},          {"redhat-release", zuv::RedHat},
    {"SuSE-release", zuv::Sles},              {"SuSE-release", zuv::Sled},
};

void checkRecord(const zuv::LinuxInfo& info) {
  zuv::fuzz::check(info.distribution >= zuv::Ubuntu && info.distribution <= zuv::UnknownDistribution,
                   "distribution out of range: " + std::to_string(info.distribution));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ReleaseFile& file = kFiles[data[0] % std::size(kFiles)];
  using zuv::fuzz::FixtureRoot;
  FixtureRoot::remove("etc");
  FixtureRoot::write(std::string("etc/") + file.name, zuv::fuzz::text(data + 1, size - 1));
  const std::string& root = FixtureRoot::path();
  zuv::LinuxInfo info;
  try {
    if (file.format == zuv::UnknownDistribution) {
      if (file.name[0] == 'o')
        zuv::parseOsRelease(info, root);
      else
        zuv::parseLsbRelease(info, root);
    } else {
      info.distribution = file.format;
      zuv::parseReleaseFile(info, root + "etc/" + file.name);
      checkRecord(info);
      zuv::LinuxInfo searched;
      zuv::searchReleaseFiles(searched, root);
      checkRecord(searched);
    }
  } catch (const zuv::Exception&) {
    // Only a failing existence test throws; reading itself never does.
    zuv::fuzz::check(false, "a readable release file threw");
  }
  checkRecord(info);
  return 0;
}
