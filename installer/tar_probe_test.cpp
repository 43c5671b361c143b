// tar_probe_test.cpp - the system's tar, and tars that do not know the option.
#include "installer/tar_probe.h"

#include <gtest/gtest.h>

#include "pal/proc/test_platform.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

class OpenGate : public QuitGate {
 public:
  bool passUnlessQuitting(const std::function<void()>& start) override {
    start();
    return true;
  }
};

TEST(TarProbe, AsksTheTarItIsGiven) {
  OpenGate gate;
  ToolRunner runner(gate);
  std::optional<ToolCommand> gnuTar = findTool("tar");
  ASSERT_TRUE(gnuTar);
  EXPECT_TRUE(tarKnowsTimestampWarning(runner, *gnuTar));

  testing::ScopedTempDir dir;
  struct Case {
    const char* script;
    bool knows;
  } cases[] = {
      // Keywords on standard error, as GNU tar lists them.
      {"echo \"tar: invalid argument '$1'\" >&2; echo \"  - 'timestamp'\" >&2; exit 2", true},
      {"echo 'tar: unknown option' >&2; exit 64", false},
      {"exit 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ToolCommand stand_in;
    stand_in.arguments = {dir.writeFile("tar", std::string("#!/bin/sh\n") + c.script + "\n", 0755)};
    EXPECT_EQ(tarKnowsTimestampWarning(runner, stand_in), c.knows);
  }
}

}  // namespace
}  // namespace zuv
