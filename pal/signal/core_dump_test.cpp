// core_dump_test.cpp - a process that ends by SIGQUIT after preventCoreDump writes no core.
#include "pal/signal/core_dump.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv::signal {
namespace {

/// Status of a child that allows core files of any size, works in `dir` and
/// ends by SIGQUIT, after preventCoreDump when `prevented`.
int quitStatus(const std::string& dir, bool prevented) {
  const pid_t pid = fork();
  if (pid == 0) {
    struct rlimit limit {};
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CORE, &limit);
    if (chdir(dir.c_str()) != 0) _exit(2);
    if (prevented) preventCoreDump();
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGQUIT);
    pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
    ::signal(SIGQUIT, SIG_DFL);
    raise(SIGQUIT);
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(CoreDump, QuitEndsTheProcessWithoutACoreFile) {
  testing::ScopedTempDir dir;
  const int prevented = quitStatus(dir.path(), true);
  ASSERT_TRUE(WIFSIGNALED(prevented)) << prevented;
  EXPECT_EQ(WTERMSIG(prevented), SIGQUIT);
  EXPECT_FALSE(WCOREDUMP(prevented));

  // Without it the same child dumps, where this system writes cores at all.
  const int plain = quitStatus(dir.path(), false);
  ASSERT_TRUE(WIFSIGNALED(plain)) << plain;
  if (!WCOREDUMP(plain)) GTEST_SKIP() << "this system writes no core files";
}

}  // namespace
}  // namespace zuv::signal
