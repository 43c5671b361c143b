// process_info_test.cpp - executable path with its fallback, and the process table.
#include "pal/proc/process_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::proc {
namespace {

using zuv::testing::ScopedTempDir;

TEST(ProcessInfoTest, ExecutableFromProc) {
  const std::string exe = exePath();
  EXPECT_EQ(exe.front(), '/') << exe;
  EXPECT_TRUE(exe.ends_with("/process_info_test")) << exe;
  EXPECT_EQ(exeDirectory() + "/process_info_test", exe);
  EXPECT_EQ(programName(), "process_info_test");
}

TEST(ProcessInfoTest, ProgramNameStopsAtTheFirstDot) {
  EXPECT_EQ(detail::programNameOf("/opt/setup.x86.bin"), "setup");
  EXPECT_EQ(detail::programNameOf("installer"), "installer");
  EXPECT_EQ(detail::programNameOf("/a.b/tool"), "tool");
}

TEST(ProcessInfoTest, FallbackUsesTheRecordedStart) {
  ScopedTempDir dir;
  const std::string noLink = dir / "no-such-link";
  // Nothing has been recorded in this process yet, so the missing link sends exePathFrom to
  // fromRecordedStart, which throws ENOENT. The record is process-wide and is never cleared, so
  // this check holds only if no earlier test here called recordProgramStart.
  EXPECT_THROW(detail::exePathFrom(noLink), OsError) << "nothing recorded yet";

  dir.makeDir("bin");
  const std::string tool = dir.writeFile("bin/tool", "", 0755);
  char real[PATH_MAX];
  // The expected value goes through realpath too, because fromRecordedStart returns a canonical
  // path and the temporary directory may lie below a symbolic link.
  ASSERT_NE(realpath(tool.c_str(), real), nullptr);

  // "bin/tool/" loses its trailing slash, still holds a '/', and is not absolute, so it is joined
  // to the start directory and then resolved.
  recordProgramStart("bin/tool/", dir.path());  // relative, with a trailing slash
  EXPECT_EQ(detail::exePathFrom(noLink), real);
  recordProgramStart(tool, "/");
  EXPECT_EQ(detail::exePathFrom(noLink), real);

  {
    zuv::testing::ScopedEnv path("PATH", dir / "bin");
    // A bare name is searched in PATH, here dir/bin. Without that search it would be joined to the
    // start directory as "/tool".
    recordProgramStart("tool", "/");  // started through PATH
    EXPECT_EQ(detail::exePathFrom(noLink), real);
  }

  // findInPath finds no "missing", so the name is joined to the start directory. realpath then
  // fails with ENOENT.
  recordProgramStart("missing", dir.path());
  try {
    detail::exePathFrom(noLink);
    FAIL() << "no exception";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), ENOENT);
  }
}

TEST(ProcessInfoTest, ProcessTableFromAFixtureTree) {
  ScopedTempDir root;
  // Only entries whose first character is a digit are read, so "self" and "abc" are skipped even
  // though each has a Name line.
  for (const char* dir : {"1", "42", "77", "self", "abc", "1000"}) root.makeDir(dir);
  root.writeFile("1/status", "Name:\tinit\nState:\tS (sleeping)\n");
  // The value is split at the first colon only and loses its leading tab: "weird: name".
  root.writeFile("42/status", "Umask:\t0022\nName:\tweird: name\nPid:\t42\n");
  root.writeFile("self/status", "Name:\tself\n");
  root.writeFile("abc/status", "Name:\tabc\n");
  // 1000 has no Name line and 77 has no status file, so neither is in the table.
  root.writeFile("1000/status", "State:\tZ\n");  // no Name line
  // 77 has no status file: it ended while the table was read

  const auto table = detail::processTableAt(root.path());
  EXPECT_EQ(table, (std::map<pid_t, std::string>{{1, "init"}, {42, "weird: name"}}));
  // A root that cannot be opened throws from opendir, unlike a single process directory that
  // cannot be read.
  EXPECT_THROW(detail::processTableAt(root / "missing"), NoSuchFileError);
}

TEST(ProcessInfoTest, DescendantsFromAFixtureTree) {
  ScopedTempDir root;
  const std::map<std::string, std::string> parents = {
      {"1", "0"}, {"10", "1"}, {"11", "10"}, {"12", "11"}, {"13", "10"}, {"20", "1"}, {"30", "99"}};
  for (const auto& [pid, parent] : parents) {
    root.makeDir(pid);
    root.writeFile(pid + "/status", "Name:\tp" + pid + "\nPPid:\t" + parent + "\n");
  }
  root.makeDir("40");  // ended while the table was read
  // 10 yields 11 and 13, and 11 yields 12. The order depends on the stack, so the result is
  // sorted.
  auto below10 = detail::descendantsAt(root.path(), 10);
  std::sort(below10.begin(), below10.end());
  EXPECT_EQ(below10, (std::vector<pid_t>{11, 12, 13}));
  const auto below1 = detail::descendantsAt(root.path(), 1);
  // 10, 11, 12, 13 and 20 are found. 30 is missing because its parent 99 has no entry.
  ASSERT_EQ(below1.size(), 5u);
  auto position = [&](pid_t pid) { return std::find(below1.begin(), below1.end(), pid) - below1.begin(); };
  EXPECT_LT(position(10), position(11)) << "parents come before their children";
  EXPECT_LT(position(11), position(12));
  EXPECT_TRUE(detail::descendantsAt(root.path(), 12).empty());
}

TEST(ProcessInfoTest, InvokingAccountIsTheNearestAncestorNotRunningAsRoot) {
  ScopedTempDir root;
  // pid: parent, real uid (sudo keeps its caller's real uid, its child is root's)
  const std::map<std::string, std::pair<std::string, std::string>> table = {
      {"1", {"0", "0"}},      {"5", {"1", "0"}},     {"10", {"5", "1000"}}, {"11", {"10", "1000"}},
      {"12", {"11", "0"}},    {"13", {"12", "0"}},   {"20", {"5", "0"}},    {"21", {"20", "0"}},
      {"30", {"77", "0"}},    {"40", {"41", "0"}},   {"41", {"40", "0"}}};
  for (const auto& [pid, entry] : table) {
    root.makeDir(pid);
    root.writeFile(pid + "/status", "Name:\tp\nPPid:\t" + entry.first + "\nUid:\t" + entry.second + "\t0\t0\t0\n");
  }
  // The process's own uid is never returned. 13 leads to 12 (uid 0), which leads to 11 (uid 1000),
  // and that uid is the answer.
  EXPECT_EQ(detail::invokingAccountAt(root.path(), 13), std::optional<uid_t>(1000)) << "root run under sudo";
  // 20, 5 and 1 all run as root. The walk ends at parent 0.
  EXPECT_EQ(detail::invokingAccountAt(root.path(), 21), std::nullopt) << "root's own run";
  EXPECT_EQ(detail::invokingAccountAt(root.path(), 30), std::nullopt) << "a parent that has ended";
  // 40 and 41 name each other as parent. Only the depth limit of 4096 ends the walk.
  EXPECT_EQ(detail::invokingAccountAt(root.path(), 40), std::nullopt) << "a loop in a torn table";
  EXPECT_EQ(detail::invokingAccountAt(root.path(), 99), std::nullopt) << "no such process";
}

TEST(ProcessInfoTest, RealProcessTableHoldsThisProcess) {
  const auto table = processTable();
  const auto self = table.find(getpid());
  ASSERT_NE(self, table.end());
  // The Name line of the real /proc holds at most 15 characters of the command name, so
  // "process_info_test" shows as "process_info_te".
  EXPECT_EQ(self->second, std::string("process_info_test").substr(0, 15));
}

}  // namespace
}  // namespace zuv::proc
