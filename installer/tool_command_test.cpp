// tool_command_test.cpp - finding a tool on PATH.
#include "installer/tool_command.h"

#include <gtest/gtest.h>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

TEST(FindTool, ArgumentZeroIsTheFullPathFoundOnPath) {
  testing::ScopedTempDir dir;
  dir.writeFile("bin/mytool", "#!/bin/sh\n", 0755);
  dir.writeFile("bin/notexecutable", "", 0644);
  testing::ScopedEnv path("PATH", dir / "bin");
  const std::optional<ToolCommand> tool = findTool("mytool");
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->arguments, std::vector<std::string>{dir / "bin/mytool"});
  EXPECT_EQ(tool->program(), dir / "bin/mytool");
  // Nothing else is set: the start inherits what the command does not say.
  EXPECT_TRUE(tool->executable.empty());
  EXPECT_EQ(tool->workingDirectoryFd, -1);
  EXPECT_TRUE(tool->environment.empty());
  EXPECT_EQ(tool->streams, 0u);
  EXPECT_FALSE(findTool("notexecutable"));
  EXPECT_FALSE(findTool("missing"));
}

}  // namespace
}  // namespace zuv
