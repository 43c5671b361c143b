// child_test.cpp - starting children: checks, set-up in the new process, exec failures, results.
#include "pal/proc/child.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>

#include "pal/error.h"
#include "pal/fs/file.h"
#include "pal/proc/path_lookup.h"
#include "pal/proc/piped_child.h"
#include "pal/proc/process_info.h"
#include "pal/proc/run_simple.h"
#include "pal/proc/test_platform.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::proc {
namespace {

using zuv::testing::ScopedTempDir;

// Re-run as a child with ZUVPAL_CHILD_TEST_ROLE set, this binary replaces
// itself with a program instead of running the tests.
int actRole() {
  // The variable is only present when the ReplaceProcess test re-runs this binary with it as its
  // sole environment entry; in an ordinary test run the function returns 0 and does nothing else.
  const char* role = getenv("ZUVPAL_CHILD_TEST_ROLE");
  if (role == nullptr) return 0;
  // With ReplaceProcess there is no fork. start() either throws on a failed check, or this process
  // becomes the program, or it dies with 125 when the exec fails.
  Child self;
  if (std::string(role) == "replace") {
    // With sh -c the word after the script becomes $0, so the script prints "replaced arg" and
    // exits 7. The test checks both values to show the exec really replaced this binary.
    self.arguments() = {"/bin/sh", "-c", "echo replaced $0; exit 7", "arg"};
  } else {
    // Any other role names a path that cannot exist, so the exec fails with ENOENT and execChild
    // reports it and exits 125.
    self.arguments() = {"/nonexistent/zuv-program"};
  }
  self.start(ReplaceProcess);
  _exit(99);  // not reached: start exits with 125 when the exec fails
}
// A namespace-scope initialiser runs before gtest starts, so a re-run binary is replaced before
// any test runs. In a normal run this holds 0, which ReplaceProcessBecomesTheProgram asserts.
const int roleActed = actRole();

struct Outcome {
  bool ok;
  int code;
  std::string out;
  std::string err;
};

Outcome run(PipedChild& child) {
  Outcome result;
  result.ok = child.communicate(nullptr, &result.out, &result.err);
  // The exit code is read only after communicate() returns; the tests rely on the status being
  // known by then.
  result.code = child.exitInfo().exitCode();
  return result;
}

// An empty environment makes the child inherit this process's variables through execvp. A
// non-empty one is passed exactly, which is also what enables the PATH retry in start().
Outcome run(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
  PipedChild child;
  child.arguments() = std::move(arguments);
  child.environment() = std::move(environment);
  return run(child);
}

// The child's message header, with its pid as a pattern.
::testing::Matcher<std::string> childMessage(const std::string& program, const std::string& rest) {
  // The pid differs on every run, so it is matched as [0-9]+. Program and rest are regex
  // fragments, so callers escape literal parentheses as \\(.
  return ::testing::MatchesRegex("In child process [0-9]+ \\(" + program + "\\):\n" + rest);
}

// Statuses use the wait layout. The exit code sits in bits 8-15, so 0x0300 is exit 3 and 0x7d00 is
// 125. A signal number in the low bits means killed, and exitCode() then reports 255. When
// finished is false, the code is 0 and the run has not succeeded.
TEST(ExitInfoTest, CodesAndPrintedForm) {
  struct Case {
    ExitInfo info;
    const char* text;
    int code;
    bool succeeded;
  };
  const Case cases[] = {
      {{0x0000, true}, "finished: 1\nkilled: 0\ncode: 0", 0, true},
      {{0x0300, true}, "finished: 1\nkilled: 0\ncode: 3", 3, false},
      {{0x7d00, true}, "finished: 1\nkilled: 0\ncode: 125", 125, false},
      {{SIGKILL, true}, "finished: 1\nkilled: 1", 255, false},
      {{0x80 | SIGSEGV, true}, "finished: 1\nkilled: 1", 255, false},  // with core dump
      {{0x0000, false}, "finished: 0\nkilled: 0", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.info.toString(), c.text) << c.text;
    EXPECT_EQ(c.info.exitCode(), c.code) << c.text;
    EXPECT_EQ(c.info.succeeded(), c.succeeded) << c.text;
    std::ostringstream printed;
    printed << c.info;
    // Streaming an ExitInfo must give exactly the same text as toString().
    EXPECT_EQ(printed.str(), c.text);
  }
}

// A low byte of 0x7f marks a stopped process whose signal sits in bits 8-15, so signal() and
// exitStatus() both give it. Bit 0x80 is the core-dump flag and must not hide SIGSEGV.
TEST(ExitInfoTest, TellsEndedStoppedAndSignalled) {
  struct Case {
    int status;
    bool exited, signalled, stopped;
    int signal, exitStatus;
  };
  const Case cases[] = {
      {0x0000, true, false, false, 0, 0},
      {0x0300, true, false, false, 0, 3},
      {SIGINT, false, true, false, SIGINT, 0},
      {0x80 | SIGSEGV, false, true, false, SIGSEGV, 0},  // with core dump
      {(SIGSTOP << 8) | 0x7f, false, false, true, SIGSTOP, SIGSTOP},
      {(SIGTSTP << 8) | 0x7f, false, false, true, SIGTSTP, SIGTSTP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const ExitInfo info{c.status, true};
    EXPECT_EQ(info.exited(), c.exited);
    EXPECT_EQ(info.signalled(), c.signalled);
    EXPECT_EQ(info.stopped(), c.stopped);
    EXPECT_EQ(info.signal(), c.signal);
    if (c.exited) {
      EXPECT_EQ(info.exitStatus(), c.exitStatus);
    }
    EXPECT_EQ(info.exitCode(), c.exited ? c.exitStatus : 255);
  }
}

// Every check must fail before fork(), so pid() stays -1 after each failure.
TEST(ChildTest, ChecksComeBeforeAnyFork) {
  const auto expectUsage = [](Child& child, CreationDisposition disposition, const char* text) {
    try {
      child.start(disposition);
      ADD_FAILURE() << text;
    } catch (const UsageError& e) {
      // The what() text of a UsageError carries the prefix "Usage error: ".
      EXPECT_EQ(std::string(e.what()), std::string("Usage error: ") + text);
    }
    EXPECT_EQ(child.pid(), -1);
  };
  Child child;
  expectUsage(child, ForkChild, "No executable specified");
  // An empty argument 0 counts as no executable, just like an empty vector.
  child.arguments() = {""};
  expectUsage(child, ForkChild, "No executable specified");
  child.arguments() = {"/bin/true"};
  // A value outside the enum must hit the disposition check.
  expectUsage(child, static_cast<CreationDisposition>(2), "Unsupported CreationDisposition");

  // 1025 entries is one more than kMaxCpus, so start() throws even though every entry is valid.
  child.setCpuAffinity(std::vector<bool>(1025, true));
  EXPECT_THROW(child.start(ForkChild), RuntimeError);
  child.setCpuAffinity({});

  // checkDescriptor() calls fcntl(F_GETFD) on the closed descriptor, which fails, and the failure
  // surfaces as an OsError with EBADF.
  child.setStdoutFd(1000);  // not open
  try {
    child.start(ForkChild);
    ADD_FAILURE() << "bad descriptor accepted";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), EBADF);
  }
  child.setStdoutFd(-1);
  EXPECT_EQ(child.pid(), -1);

  // No child was ever started, so wait() has nothing to wait for.
  try {
    child.wait();
    ADD_FAILURE() << "waited without a child";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "Usage error: tried to wait on non-existent child");
  }
}

TEST(ChildTest, StartedChildIsPresentUntilWaitedFor) {
  Child child;
  // Because of exec, sleep replaces the shell, so SIGTERM reaches the long-running process
  // directly.
  child.arguments() = {"/bin/sh", "-c", "exec sleep 600"};
  child.start(ForkChild);
  EXPECT_TRUE(child.isPresent());
  // While a child is present, both a second start and changing the observer are refused.
  EXPECT_THROW(child.start(ForkChild), UsageError);
  EXPECT_THROW(child.setObserver(nullptr), RuntimeError);
  child.terminate();
  const ExitInfo info = child.wait();
  EXPECT_TRUE(info.finished);
  EXPECT_TRUE(info.killed());
  // The low 7 bits of the status hold the signal that ended the process.
  EXPECT_EQ(info.status & 0x7f, SIGTERM);
  EXPECT_EQ(child.pid(), -1);
  // After the wait, pid() is -1, and the test expects NoSuchProcessError for it.
  EXPECT_THROW(child.terminate(), NoSuchProcessError);

  // A Child is reusable once its previous child was waited for.
  child.start(ForkChild);  // may be started again after the wait
  child.kill();
  EXPECT_EQ(child.wait().status & 0x7f, SIGKILL);
}

TEST(ChildTest, RunSimpleWithNullStreams) {
  EXPECT_EQ(runSimple("sh", {"-c", "exit 4"}).exitCode(), 4);
  // The test -ef comparison matches device and inode, so success proves that descriptors 0 and 1
  // are /dev/null.
  const char* onNull = "[ /proc/self/fd/0 -ef /dev/null ] && [ /proc/self/fd/1 -ef /dev/null ]";
  EXPECT_TRUE(runSimple("/bin/sh", {"-c", onNull}, NullStdout | NullStdin).succeeded());
  const ExitInfo info = runSimple("/bin/sh", {"-c", "read line"}, NullStdin);
  // Reading immediately hits end of file, so the shell exits 1 instead of blocking.
  EXPECT_EQ(info.exitCode(), 1) << "read at the end of /dev/null fails";
}

TEST(ChildTest, MissingProgramExitsWith125AndSaysWhy) {
  Outcome missing = run({"/nonexistent/zuv-program"});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.code, 125);
  EXPECT_THAT(missing.err, childMessage("/nonexistent/zuv-program", "No such file or directory \\(2\\)\n"));

  // With no environment, execvp searches PATH itself and still fails with ENOENT.
  missing = run({"zuv-no-such-program"});  // searched in PATH by the system
  EXPECT_EQ(missing.code, 125);
  EXPECT_THAT(missing.err, childMessage("zuv-no-such-program", "No such file or directory \\(2\\)\n"));

  // With an environment, start() asks findInPath for a retry path. No usable path is found, so the
  // single execve fails.
  missing = run({"zuv-no-such-program"}, {"A=1"});
  EXPECT_EQ(missing.code, 125);

  ScopedTempDir dir;
  // Mode 0644 has no execute bit, so execve fails with EACCES, which the message shows as 13.
  const std::string plain = dir.writeFile("plain", "#!/bin/sh\n", 0644);
  const Outcome denied = run({plain});
  EXPECT_EQ(denied.code, 125);
  EXPECT_THAT(denied.err, childMessage(plain, "Permission denied \\(13\\)\n"));
}

TEST(ChildTest, EnvironmentIsExactAndBareNamesAreRetriedOnPath) {
  // Nothing is inherited, so env prints only these two entries, in the order given.
  const Outcome exact = run({"/usr/bin/env"}, {"ZUV_ONLY=1", "ZUV_TWO=two words"});
  EXPECT_TRUE(exact.ok);
  EXPECT_EQ(exact.out, "ZUV_ONLY=1\nZUV_TWO=two words\n");

  // execve does not search PATH; the second try uses the path found here.
  const Outcome bare = run({"env"}, {"ZUV_ONLY=1"});
  // Because "env" has no slash, execve fails with ENOENT; the second execve then uses the path
  // findInPath found before the fork.
  EXPECT_TRUE(bare.ok) << bare.err;
  EXPECT_EQ(bare.out, "ZUV_ONLY=1\n");

  zuv::testing::ScopedEnv inheritedVariable("ZUVPAL_INHERITED", "yes");
  const Outcome inherited = run({"/bin/sh", "-c", "echo $ZUVPAL_INHERITED"});
  EXPECT_EQ(inherited.out, "yes\n");
}

TEST(ChildTest, WorkingDirectory) {
  ScopedTempDir dir;
  PipedChild child;
  child.arguments() = {"/bin/pwd", "-P"};
  child.setWorkingDirectory(dir.path());
  Outcome result = run(child);
  // realpath resolves any symlinks in the temporary path, so the result matches what pwd -P
  // prints.
  char resolved[4096];
  ASSERT_NE(realpath(dir.path().c_str(), resolved), nullptr);
  EXPECT_EQ(result.out, std::string(resolved) + "\n");

  // The chdir fails, so the child exits 125 before pwd runs, which leaves stdout empty.
  const std::string missing = dir / "missing";
  child.setWorkingDirectory(missing);
  result = run(child);
  EXPECT_EQ(result.code, 125);
  EXPECT_THAT(result.err, childMessage("/bin/pwd", "\nCannot change working directory:\n"
                                                   "File system error at location: \"" +
                                                       missing + "\": No such file or directory \\(2\\)\n"));
  EXPECT_EQ(result.out, "");
}

TEST(ChildTest, WorkingDirectoryDescriptorIsNotResolvedAgain) {
  ScopedTempDir dir;
  ASSERT_EQ(::mkdir((dir / "held").c_str(), 0700), 0);
  // The descriptor stays close-on-exec here; the child uses it through fchdir before its exec.
  const int held = ::open((dir / "held").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The path now names another directory; the child still lands in the held one.
  ASSERT_EQ(::rename((dir / "held").c_str(), (dir / "moved").c_str()), 0);
  ASSERT_EQ(::mkdir((dir / "held").c_str(), 0700), 0);
  PipedChild child;
  child.arguments() = {"/bin/pwd", "-P"};
  // The path names the directory only in messages, because the descriptor takes precedence.
  child.setWorkingDirectory(dir / "held");
  child.setWorkingDirectoryFd(held);
  const Outcome result = run(child);
  ::close(held);
  char resolved[4096];
  ASSERT_NE(realpath((dir / "moved").c_str(), resolved), nullptr);
  EXPECT_EQ(result.out, std::string(resolved) + "\n");
}

TEST(ChildTest, AffinityAndProcessGroup) {
  PipedChild child;
  child.arguments() = {"/bin/grep", "Cpus_allowed_list", "/proc/self/status"};
  // Only entry 0 is true, so the child may run on CPU 0 alone.
  child.setCpuAffinity({true});
  EXPECT_EQ(run(child).out, "Cpus_allowed_list:\t0\n");

  // A CPU that does not exist: reported, and the program runs all the same.
  std::vector<bool> impossible(1024, false);
  // sched_setaffinity rejects the set with EINVAL (22). The failure is written to stderr, but the
  // program still runs.
  impossible[1023] = true;
  child.setCpuAffinity(impossible);
  const Outcome refused = run(child);
  EXPECT_TRUE(refused.ok);
  EXPECT_THAT(refused.err, childMessage("/bin/grep", "\nCannot set affinity: 22\n"));

  for (bool newGroup : {false, true}) {
    PipedChild group;
    // Field 5 of /proc/self/stat is the process group id. Because of exec, cut keeps the shell's
    // pid, which is pid().
    group.arguments() = {"/bin/sh", "-c", "exec cut -d' ' -f5 /proc/self/stat"};
    group.setNewProcessGroup(newGroup);
    group.start(StdoutPipe);
    const pid_t pid = group.pid();
    char buffer[64] = {};
    group.read(buffer, sizeof buffer - 1, true, true);
    ASSERT_TRUE(group.wait());
    // Without a new group, the child stays in this process's group.
    EXPECT_EQ(std::string(buffer), std::to_string(newGroup ? pid : getpgrp()) + "\n") << newGroup;
  }
}

TEST(ChildTest, ProgramGetsTheStartupSignalMask) {
  sigset_t now;
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &now), 0);
  // SIGPIPE is blocked in this thread, so a child that merely inherited the current mask could
  // differ from the startup mask being checked.
  ASSERT_EQ(sigismember(&now, SIGPIPE), 1) << "the platform blocks SIGPIPE here";
  unsigned long long expected = 0;
  // This builds the SigBlk hex bitmap: bit signal-1 is set for each blocked signal from 1 to 64.
  for (int signal = 1; signal <= 64; ++signal) {
    if (sigismember(&signal::startupMask(), signal) == 1) expected |= 1ULL << (signal - 1);
  }
  char text[32];
  snprintf(text, sizeof text, "%016llx", expected);
  EXPECT_EQ(run({"/bin/grep", "SigBlk", "/proc/self/status"}).out, std::string("SigBlk:\t") + text + "\n");
}

TEST(ChildTest, OnlyTheStandardDescriptorsReachTheProgram) {
  fs::File unrelated("/dev/null", fs::Access::Read);
  // The pipe descriptors of busy are open in this process and must not leak into the listing's
  // process.
  PipedChild busy;  // a second child with all three pipes open in this process
  busy.arguments() = {"/bin/cat"};
  busy.start(StdinPipe | StdoutPipe | StderrPipe);

  const Outcome listing = run({"/bin/ls", "/proc/self/fd"});
  // Descriptor 3 is the directory that ls opens for reading /proc/self/fd.
  EXPECT_EQ(listing.out, "0\n1\n2\n3\n") << "0-2 and the listing's own directory";
  EXPECT_TRUE(busy.wait());
}

TEST(ChildTest, KeptDescriptorsStayCloseOnExecHere) {
  ScopedTempDir dir;
  fs::File output(dir / "out", fs::Access::Write, fs::kOpenCreate);
  PipedChild child;
  child.arguments() = {"/bin/sh", "-c", "echo kept"};
  child.setStdoutFd(output.fd());
  child.start(KeepStdout);
  ASSERT_TRUE(child.wait());
  // The child got the file as its descriptor 1 without FD_CLOEXEC being cleared on this process's
  // copy.
  EXPECT_NE(fcntl(output.fd(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(child.stdoutFd(), output.fd());

  EXPECT_EQ(zuv::testing::readFile(dir / "out"), "kept\n");
}

TEST(ChildTest, StandardDescriptorsCanBeSwapped) {
  PipedChild child;
  child.arguments() = {"/bin/sh", "-c", "echo to-out; echo to-err >&2"};
  // This swaps 1 and 2. moveAboveStandard copies both to descriptors 3 or above, so the first dup2
  // onto 1 cannot destroy the 1 that stderr still needs.
  child.setStdoutFd(2);
  child.setStderrFd(1);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  child.start(KeepStdout | KeepStderr);
  const bool ok = child.wait();
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ok);
  // Output the child wrote to its stdout lands in the captured stderr, and the reverse.
  EXPECT_EQ(err, "to-out\n");
  EXPECT_EQ(out, "to-err\n");
}

TEST(ChildTest, ExecutableOtherThanArgumentZero) {
  // The program sees argument 0 as given, whatever file it was started from.
  PipedChild shell;
  // /bin/sh is the file that gets executed, while $0 still shows argument 0 as given.
  shell.setExecutable("/bin/sh");
  shell.arguments() = {"/bin/true", "-c", "echo \"$0\""};
  Outcome result = run(shell);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "/bin/true\n");
}

TEST(ChildTest, ReplaceProcessBecomesTheProgram) {
  // The value is nonzero only in a re-run binary, which should have been replaced before reaching
  // here.
  ASSERT_EQ(roleActed, 0);
  for (const char* role : {"replace", "replace-missing"}) {
    PipedChild self;
    self.arguments() = {exePath()};
    // This single entry becomes the re-run's whole environment and selects its role.
    self.environment() = {std::string("ZUVPAL_CHILD_TEST_ROLE=") + role};
    const Outcome result = run(self);
    if (std::string(role) == "replace") {
      EXPECT_EQ(result.code, 7);
      EXPECT_EQ(result.out, "replaced arg\n");
    } else {
      // This 125 comes from execChild in the process that tried to replace itself.
      EXPECT_EQ(result.code, 125);
      EXPECT_THAT(result.err, childMessage("/nonexistent/zuv-program", "No such file or directory \\(2\\)\n"));
    }
  }
}

}  // namespace
}  // namespace zuv::proc
