// signal_name_test.cpp - classic names and the system's descriptions.
#include "pal/signal/signal_name.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

namespace zuv::signal {
namespace {

TEST(SignalNameTest, ClassicNumbersHaveClassicNames) {
  const std::pair<int, const char*> cases[] = {
      {1, "SIGHUP"},   {2, "SIGINT"},   {9, "SIGKILL"},    {10, "SIGUSR1"}, {12, "SIGUSR2"},
      {13, "SIGPIPE"}, {15, "SIGTERM"}, {17, "SIGCHLD"},   {19, "SIGSTOP"}, {26, "SIGVTALRM"},
      {27, "SIGPROF"}, {29, "SIGIO"},   {31, "SIGSYS"},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(signalName(number), name) << number;
}

TEST(SignalNameTest, OtherNumbersUseTheSystemDescription) {
  for (int number : {0, 16, 28, 30, SIGRTMIN, 200, -1}) {
    const char* description = strsignal(number);  // valid only until the next call
    const std::string expected = description ? description : "";
    EXPECT_EQ(signalName(number), expected) << number;
    EXPECT_NE(signalName(number).rfind("SIG", 0), 0u) << number;
  }
}

}  // namespace
}  // namespace zuv::signal
