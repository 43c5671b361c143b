// tool_runner_test.cpp - fresh commands, the quit gate and stopping a tool.
#include "installer/tool_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <string>

#include "pal/error.h"
#include "pal/proc/test_platform.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

/// A gate that a test opens and closes.
class TestGate : public QuitGate {
 public:
  bool passUnlessQuitting(const std::function<void()>& start) override {
    if (quitting) return false;
    start();
    return true;
  }
  bool quitting = false;
};

ToolCommand shell(const std::string& script) {
  ToolCommand command;
  command.arguments = {"/bin/sh", "-c", script};
  return command;
}

std::string outputOf(proc::PipedChild& child) {
  std::string output;
  char buffer[256];
  while (const std::size_t count = child.read(buffer, sizeof buffer, false, true)) output.append(buffer, count);
  return output;
}

/// True once `pid` has gone or is a zombie, within ten seconds.
bool ends(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    const std::string stat = testing::readFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty() || stat.find(") Z ") != std::string::npos) return true;
    const timespec step{0, 10'000'000};
    nanosleep(&step, nullptr);
  }
  return false;
}

TEST(ToolRunner, EachStartGetsOnlyWhatItsCommandSays) {
  TestGate gate;
  ToolRunner runner(gate);
  testing::ScopedTempDir dir;
  testing::ScopedCwd cwd;
  testing::ScopedEnv inherited("ZUV_NO_COLOR", "inherited");
  testing::ScopedEnv unlisted("ZUV_RUNNER_TEST", "unlisted");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);

  ToolCommand first = shell("pwd; echo \"$ZUV_RUNNER_TEST\"");
  first.workingDirectory = "/";
  first.environment = {"ZUV_RUNNER_TEST=first"};
  first.streams = proc::StdoutPipe;
  proc::PipedChild& one = runner.start(first);
  EXPECT_EQ(outputOf(one), "/\nfirst\n");
  EXPECT_TRUE(one.wait());

  // No working directory and no environment of the first tool reach the
  // second, which gets the allow-listed part of the installer's own.
  ToolCommand second = shell("pwd; echo \"$ZUV_NO_COLOR$ZUV_RUNNER_TEST\"");
  second.streams = proc::StdoutPipe;
  proc::PipedChild& two = runner.start(second);
  EXPECT_EQ(outputOf(two), dir.path() + "\ninherited\n");
  EXPECT_TRUE(two.wait());
}

TEST(ToolRunner, NothingStartsOnceAQuitWasRequested) {
  TestGate gate;
  ToolRunner runner(gate);
  gate.quitting = true;
  testing::ScopedTempDir dir;
  EXPECT_THROW(runner.start(shell("touch '" + dir / "started" + "'")), RuntimeError);
  EXPECT_THROW(runner.tool(), UsageError);
  // Removing the run's own data goes on past the gate.
  EXPECT_TRUE(ToolRunner::runPastQuit(shell("touch '" + dir / "removed" + "'")));
  EXPECT_FALSE(ToolRunner::runPastQuit(shell("exit 1")));
  EXPECT_TRUE(testing::readFile(dir / "started").empty());
  EXPECT_EQ(access((dir / "removed").c_str(), F_OK), 0);
}

TEST(ToolRunner, AToolIsWaitedForBeforeTheNextStarts) {
  TestGate gate;
  ToolRunner runner(gate);
  proc::PipedChild& first = runner.start(shell("exit 0"));
  EXPECT_THROW(runner.start(shell("exit 0")), UsageError);
  EXPECT_TRUE(first.wait());
  EXPECT_TRUE(runner.start(shell("exit 0")).wait());
  EXPECT_FALSE(runner.start(shell("exit 3")).wait());
  EXPECT_EQ(runner.tool().exitInfo().exitCode(), 3);
}

// stop() reaches what the tool started, unless the tool stops its own.
TEST(ToolRunner, StopEndsTheToolAndItsDescendants) {
  for (const bool stopsItsOwn : {false, true}) {
    SCOPED_TRACE(stopsItsOwn ? "stops its own" : "plain tool");
    TestGate gate;
    ToolRunner runner(gate);
    ToolCommand command = shell("sleep 100 & echo $!; wait");
    command.streams = proc::StdoutPipe;
    command.stopsItsOwnDescendants = stopsItsOwn;
    proc::PipedChild& tool = runner.start(command);
    char line[32] = {};
    tool.read(line, sizeof line - 1, false, true);
    const pid_t grandchild = std::stoi(line);
    runner.stop();
    tool.wait();
    EXPECT_TRUE(tool.exitInfo().signalled());
    if (stopsItsOwn) {
      EXPECT_EQ(kill(grandchild, 0), 0);
      kill(grandchild, SIGKILL);
    }
    EXPECT_TRUE(ends(grandchild));
  }
}

}  // namespace
}  // namespace zuv
