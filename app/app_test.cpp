// app_test.cpp - the frame in real processes: quit requests, exit by signal,
// the terminate handler. The test binary re-runs itself as the child; the
// environment variable ZUV_APP_TEST_ROLE selects what the child does.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/app_base.h"
#include "app/zuv_pal.h"
#include "pal/error.h"
#include "pal/fs/dev_null.h"
#include "pal/proc/piped_child.h"
#include "pal/proc/process_info.h"

namespace zuv {
namespace {

constexpr const char* kRole = "ZUV_APP_TEST_ROLE";

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer's runtime keeps a signal sent to the own process from
// ending it at once; the process then leaves by its exit code instead.
constexpr bool kSignalEndsProcess = false;
#else
constexpr bool kSignalEndsProcess = true;
#endif

bool endedBy(int status, int signalNumber) {
  return !kSignalEndsProcess || (WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
}

/// An application whose run waits until a quit request arrives.
class WaitingApp : public AppBase {
 public:
  WaitingApp(int argc, char** argv) : AppBase(argc, argv, false, true, Language::FromEnvironment) {}
  std::string programDescription() const override { return "waiting test program"; }
  std::string versionText() const override { return "1.0"; }
  void run() override {
    std::cout << "running" << std::endl;
    kill(getpid(), SIGINT);  // taken by the signal thread; the main thread waits
    for (;;) pause();
  }
};

/// Asks to quit while its derived part is being built, or while it is being
/// destroyed; the default quit handler must see neither half-made object.
class HalfMadeApp : public AppBase {
 public:
  HalfMadeApp(int argc, char** argv, bool quitWhileBuilding)
      : AppBase(argc, argv, false, true, Language::FromEnvironment), quitWhileDestroying_(!quitWhileBuilding) {
    if (quitWhileBuilding) quitAndWaitUntilTaken();
  }
  ~HalfMadeApp() override {
    if (quitWhileDestroying_) quitAndWaitUntilTaken();
  }
  std::string programDescription() const override { return "half-made test program"; }
  void run() override { std::cout << "running" << std::endl; }

 private:
  void quitAndWaitUntilTaken() {
    kill(getpid(), SIGTERM);
    while (pal().quitSignal == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool quitWhileDestroying_;
};

/// Records quit requests and lets the main thread see them.
class RecordingHandler : public IQuitHandler {
 public:
  void quitRequested() override { requested = true; }
  std::atomic<bool> requested{false};
};

[[noreturn]] void childRole(const std::string& role) {
  char name[] = "app_test_child";
  char* argv[] = {name, nullptr};
  if (role == "throw-std") {
    ZuvPal pal(true, false, Language::FromEnvironment, nullptr);
    throw std::runtime_error("boom");
  }
  if (role == "throw-zuv") {
    ZuvPal pal(true, false, Language::FromEnvironment, nullptr);
    throw RuntimeError("zuv boom");
  }
  if (role == "quit-handler" || role == "hang-up" || role == "quit-key" || role == "quit-after-broken-pipe") {
    if (role == "quit-key") {
      // Core files allowed: ending by SIGQUIT must still write none.
      struct rlimit limit {};
      getrlimit(RLIMIT_CORE, &limit);
      limit.rlim_cur = limit.rlim_max;
      setrlimit(RLIMIT_CORE, &limit);
    }
    ZuvPal pal(true, false, Language::FromEnvironment, nullptr);
    RecordingHandler handler;
    pal.registerQuitHandler(&handler);
    if (role == "quit-after-broken-pipe") {
      // A write into a tool that stopped reading leaves SIGPIPE pending here.
      int ends[2];
      if (pipe(ends) != 0 || close(ends[0]) != 0 || write(ends[1], "x", 1) != -1) _exit(43);
    }
    const int quit = role == "hang-up" ? SIGHUP : role == "quit-key" ? SIGQUIT : SIGTERM;
    kill(getpid(), quit);  // blocked here: only the signal thread takes it
    while (!handler.requested) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::cout << "handled " << pal.quitSignal << std::endl;
    pal.unregisterQuitHandler(&handler);
    pal.setQuitting();
    if (role == "quit-after-broken-pipe") pal.exitProcess(5);
    // Leaving the scope ends the process by the recorded signal.
  }
  if (role == "quit-while-building" || role == "quit-while-destroying") {
    HalfMadeApp app(1, argv, role == "quit-while-building");
    const int code = app.execute(true);
    std::cout << "exit code " << code << std::endl;
  }
  if (role == "default-quit") {
    WaitingApp app(1, argv);
    app.execute(true);
  }
  _exit(42);
}

struct ChildResult {
  std::string out, err;
  int status = 0;
};

ChildResult runRole(const std::string& role, bool noTerminateHandler = false) {
  proc::PipedChild child;
  child.arguments() = {proc::exePath()};
  child.environment() = {std::string(kRole) + "=" + role, "LC_ALL=C"};
  if (noTerminateHandler) child.environment().push_back("ZUVPAL_NO_TERMINATE_HANDLER=");
  ChildResult result;
  child.communicate(nullptr, &result.out, &result.err);
  result.status = child.exitInfo().status;
  return result;
}

TEST(AppFrame, TerminateHandlerReportsEscapingExceptions) {
  ChildResult std = runRole("throw-std");
  EXPECT_TRUE(WIFSIGNALED(std.status) && WTERMSIG(std.status) == SIGABRT);
  EXPECT_EQ(std.err,
            ">>> unhandled exception occured <<<\n\nstd::exception:\n\nboom\n"
            "Terminating program\n\n");

  ChildResult zuv = runRole("throw-zuv");
  EXPECT_EQ(zuv.err,
            ">>> unhandled exception occured <<<\n\nzuv::Exception:\nzuv boom\n"
            "Terminating program\n\n");

  ChildResult plain = runRole("throw-std", true);
  EXPECT_TRUE(WIFSIGNALED(plain.status) && WTERMSIG(plain.status) == SIGABRT);
  EXPECT_EQ(plain.err.find(">>> unhandled"), std::string::npos) << plain.err;
  EXPECT_NE(plain.err.find("std::runtime_error"), std::string::npos) << plain.err;
}

TEST(AppFrame, QuitSignalReachesHandlerAndEndsProcessBySignal) {
  ChildResult result = runRole("quit-handler");
  EXPECT_EQ(result.out, "handled 15\n");
  EXPECT_TRUE(endedBy(result.status, SIGTERM))
      << "status " << result.status << " stderr " << result.err;
}

TEST(AppFrame, EveryQuitSignalEndsTheProcessByItselfNotBySigpipe) {
  struct Case {
    const char* role;
    const char* out;
    int signal;
  };
  for (const Case& c : {Case{"hang-up", "handled 1\n", SIGHUP}, Case{"quit-key", "handled 3\n", SIGQUIT},
                        Case{"quit-after-broken-pipe", "handled 15\n", SIGTERM}}) {
    ChildResult result = runRole(c.role);
    EXPECT_EQ(result.out, c.out) << c.role;
    EXPECT_TRUE(endedBy(result.status, c.signal)) << c.role << " status " << result.status;
    EXPECT_FALSE(WIFSIGNALED(result.status) && WCOREDUMP(result.status)) << c.role << " dumped core";
  }
}

TEST(AppFrame, QuitNeverReachesAHalfMadeApplication) {
  // While building: the request waits for the run and is handled there first.
  ChildResult building = runRole("quit-while-building");
  EXPECT_EQ(building.out, "");
  EXPECT_EQ(building.err, "\napp_test_child: Exit request received\n");
  EXPECT_TRUE(endedBy(building.status, SIGTERM)) << "status " << building.status;
  // While destroying: nobody is told, and the process still ends by the signal.
  ChildResult destroying = runRole("quit-while-destroying");
  EXPECT_EQ(destroying.out, "running\nexit code 0\n");
  EXPECT_EQ(destroying.err, "");
  EXPECT_TRUE(endedBy(destroying.status, SIGTERM)) << "status " << destroying.status;
}

TEST(AppFrame, DefaultQuitRequestPrintsAndEndsBySignal) {
  ChildResult result = runRole("default-quit");
  EXPECT_EQ(result.out, "running\n");
  EXPECT_EQ(result.err, "\napp_test_child: Exit request received\n");
  EXPECT_TRUE(endedBy(result.status, SIGINT))
      << "status " << result.status;
}

}  // namespace
}  // namespace zuv

int main(int argc, char** argv) {
  if (const char* role = getenv(zuv::kRole)) zuv::childRole(role);
  zuv::fs::openDevNull();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
