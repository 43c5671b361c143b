// shell_quote_test.cpp - quoting table, and a real shell that receives the arguments whole.
#include "pal/proc/shell_quote.h"

#include <gtest/gtest.h>

#include "pal/proc/piped_child.h"
#include "pal/proc/test_platform.h"

namespace zuv::proc {
namespace {

TEST(ShellQuote, Table) {
  struct Case {
    std::string argument;
    std::string quoted;
  };
  // An embedded quote closes the quoting, adds an escaped quote and reopens it, so "it's" gives
  // 'it'\''s'. Every other byte, newline and shell metacharacters included, is copied unchanged.
  const Case cases[] = {
      {"", "''"},
      {"plain", "'plain'"},
      {"two words", "'two words'"},
      {"it's", "'it'\\''s'"},
      {"'", "''\\'''"},
      {"\"$HOME\" `id` $(id) ;&|<>*?[a]~\\", "'\"$HOME\" `id` $(id) ;&|<>*?[a]~\\'"},
      {"line\nbreak", "'line\nbreak'"},
  };
  for (const Case& c : cases) EXPECT_EQ(shellQuote(c.argument), c.quoted) << c.argument;
}

TEST(ShellCommand, JoinsQuotedArgumentsWithBlanks) {
  EXPECT_EQ(shellCommand({}), "");
  // Options are quoted like any other argument. '-b' still reaches the program as -b.
  EXPECT_EQ(shellCommand({"/opt/my dir/prog", "-b", "a'b"}), "'/opt/my dir/prog' '-b' 'a'\\''b'");
}

TEST(ShellCommand, ShellReceivesEveryArgumentUnchanged) {
  const std::vector<std::string> arguments = {
      "printf", "%s\\0", "two words", "single ' quote", "double \" quote", "a;touch x;b",
      "$(echo injected)", "`echo injected`", "*", "[a-z]?", "~", "line\nbreak", "", "-n", "$HOME"};
  PipedChild shell;
  // printf reuses its format "%s\0" for each remaining argument, so every argument arrives
  // followed by a NUL byte.
  shell.arguments() = {"/bin/sh", "-c", shellCommand(arguments)};
  std::string output;
  shell.communicate(nullptr, &output, nullptr);
  ASSERT_EQ(shell.exitInfo().exitCode(), 0);
  std::vector<std::string> received;
  std::string::size_type begin = 0;
  // The output is split at each NUL. This keeps the empty argument and the one with a newline
  // intact, while *, ~ and $HOME must come back unexpanded.
  for (auto end = output.find('\0'); end != std::string::npos; end = output.find('\0', begin)) {
    received.push_back(output.substr(begin, end - begin));
    begin = end + 1;
  }
  // The command name and the format are not echoed. Only arguments from index 2 onward are
  // compared.
  EXPECT_EQ(received, std::vector<std::string>(arguments.begin() + 2, arguments.end()));
}

}  // namespace
}  // namespace zuv::proc
