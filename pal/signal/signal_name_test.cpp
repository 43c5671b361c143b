// signal_name_test.cpp - classic names and the system's descriptions.
#include "pal/signal/signal_name.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>

namespace zuv::signal {
namespace {

// The numbers are the x86-64 Linux ones by which signalName indexes its table.
TEST(SignalNameTest, ClassicNumbersHaveClassicNames) {
  const std::pair<int, const char*> cases[] = {
      {1, "SIGHUP"},   {2, "SIGINT"},   {9, "SIGKILL"},    {10, "SIGUSR1"}, {12, "SIGUSR2"},
      {13, "SIGPIPE"}, {15, "SIGTERM"}, {17, "SIGCHLD"},   {19, "SIGSTOP"}, {26, "SIGVTALRM"},
      {27, "SIGPROF"}, {29, "SIGIO"},   {31, "SIGSYS"},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(signalName(number), name) << number;
}

TEST(SignalNameTest, OtherNumbersUseTheSystemDescription) {
  // The C locale makes strsignal give the untranslated descriptions compared below.
  setlocale(LC_ALL, "C");
  // 16, 28 and 30 are null in the table, and 0, negatives and numbers past it are out of range, so
  // all fall through to strsignal.
  const std::pair<int, const char*> cases[] = {
      {0, "Unknown signal 0"},    {16, "Stack fault"},           {28, "Window changed"},
      {30, "Power failure"},      {SIGRTMIN, "Real-time signal 0"}, {200, "Unknown signal 200"},
      {-1, "Unknown signal -1"},
  };
  for (const auto& [number, description] : cases) EXPECT_EQ(signalName(number), description) << number;
}

}  // namespace
}  // namespace zuv::signal
