// root_environment_test.cpp - what the elevated run keeps of its caller's environment.
#include "installer/root_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zuv {
namespace {

using ::testing::UnorderedElementsAreArray;

TEST(CleanedRootEnvironment, DropsWhatCouldSteerRootAndKeepsTheRest) {
  const std::vector<std::string> caller = {
      // Kept: the locale, the terminal, the installer's own switches.
      "LANG=de_DE.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "TERM=xterm", "ZUV_NO_COLOR=1",
      "ZUV_I18N_DIR=/tmp/zuvi18n.abc", "LANGUAGE=de:en", "USER=alice",
      // Dropped: shell start-up and parsing.
      "BASH_ENV=/home/alice/mark.sh", "ENV=/home/alice/mark.sh", "SHELLOPTS=xtrace", "BASHOPTS=extglob",
      "PS4=$(touch /x)", "IFS=/", "CDPATH=/home/alice", "GLOBIGNORE=*",
      "BASH_FUNC_cp%%=() { /home/alice/evil; }",
      // Dropped: loader and library search paths.
      "LD_PRELOAD=/home/alice/evil.so", "LD_LIBRARY_PATH=/home/alice", "LOCPATH=/home/alice/locale",
      "GCONV_PATH=/home/alice", "NLSPATH=/home/alice/%N", "TMPDIR=/home/alice/tmp",
      "PYTHONPATH=/home/alice", "PERL5OPT=-Mevil",
      // Dropped: locale names that are paths.
      "LC_ALL=../../home/alice/x", "LANGUAGE=../../../home/alice/evil",
      // Replaced.
      "PATH=/home/alice/bin:/usr/bin", "HOME=/home/alice",
      // Malformed entries.
      "no-equals-sign", "=value"};
  EXPECT_THAT(cleanedRootEnvironment(caller, "/root"),
              UnorderedElementsAreArray(std::vector<std::string>{"LANG=de_DE.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "TERM=xterm",
                                         "ZUV_NO_COLOR=1", "ZUV_I18N_DIR=/tmp/zuvi18n.abc",
                                         "LANGUAGE=de:en", "USER=alice", std::string("PATH=") + kRootPath,
                                         "HOME=/root"}));
}

}  // namespace
}  // namespace zuv
