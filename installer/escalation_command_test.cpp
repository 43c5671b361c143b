// escalation_command_test.cpp - sudo's and su's command lines.
#include "installer/escalation_command.h"

#include <gtest/gtest.h>

#include <vector>

namespace zuv {
namespace {

using Lines = std::vector<std::string>;

TEST(EscalationCommand, CommandLinesOfSudoAndSu) {
  const Lines run = {"/opt/kvr installer", "--batch", "--", "it's $HOME", "", "--reinvoked=2"};
  struct Case {
    EscalationTool tool;
    uid_t uid;
    std::string name;
    bool login;
    Lines expected;
  } cases[] = {
      {Sudo, 0, "", false,
       {"/usr/bin/sudo", "-p", "Ask\npassword for %p@%H: ", "/opt/kvr installer", "--batch", "--",
        "it's $HOME", "", "--reinvoked=2"}},
      {Sudo, 1000, "ignored", true,
       {"/usr/bin/sudo", "-p", "Ask\npassword for %p@%H: ", "-u", "#1000", "-i", "/opt/kvr installer",
        "--batch", "--", "it's $HOME", "", "--reinvoked=2"}},
      // su hands one string to a shell: every argument arrives as it was.
      {Su, 0, "", false,
       {"/bin/su", "-c", "'/opt/kvr installer' '--batch' '--' 'it'\\''s $HOME' '' '--reinvoked=2'"}},
      {Su, 1000, "kvradmin", true,
       {"/bin/su", "-l", "-c", "'/opt/kvr installer' '--batch' '--' 'it'\\''s $HOME' '' '--reinvoked=2'",
        "kvradmin"}},
  };
  for (const Case& c : cases) {
    const std::string path = c.tool == Sudo ? "/usr/bin/sudo" : "/bin/su";
    const ToolCommand command = escalationCommand(c.tool, path, "Ask", run, c.uid, c.name, c.login, "/tmp/pkg");
    EXPECT_EQ(command.arguments, c.expected);
    EXPECT_EQ(command.workingDirectory, "/tmp/pkg");
    // The elevated run stops what it started itself; a quit asks it alone.
    EXPECT_TRUE(command.stopsItsOwnDescendants);
    EXPECT_EQ(command.streams, 0u);
  }
}

}  // namespace
}  // namespace zuv
