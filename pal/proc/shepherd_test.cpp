// shepherd_test.cpp - the reaper with real children: early ends, parallel waits, observers, shut-down.
#include "pal/proc/shepherd.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "pal/error.h"
#include "pal/fs/pipe.h"
#include "pal/proc/child.h"
#include "pal/proc/process_info.h"
#include "pal/proc/test_platform.h"
#include "pal/thread/deadline.h"

namespace zuv::proc {
namespace {

// Polls `done` with a generous bound that only guards against a hang.
template <typename Predicate>
bool eventually(Predicate done, std::int64_t boundMs = 60'000) {
  const timespec giveUp = monotonicDeadline(boundMs);
  while (!done()) {
    const timespec now = monotonicNow();
    if (now.tv_sec > giveUp.tv_sec || (now.tv_sec == giveUp.tv_sec && now.tv_nsec > giveUp.tv_nsec))
      return false;
    usleep(1000);
  }
  return true;
}

bool processGone(pid_t pid) { return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0; }

bool isZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const auto close = text.rfind(')');
  return close != std::string::npos && text.compare(close, 3, ") Z") == 0;
}

// The kernel ids of this process's threads called `name`.
std::vector<pid_t> threadIdsNamed(const std::string& name) {
  std::vector<pid_t> found;
  DIR* tasks = opendir("/proc/self/task");
  while (const dirent* task = readdir(tasks)) {
    std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
    std::string value;
    if (std::getline(comm, value) && value == name) {
      found.push_back(static_cast<pid_t>(std::atoi(task->d_name)));
    }
  }
  closedir(tasks);
  return found;
}

int threadsNamed(const std::string& name) { return static_cast<int>(threadIdsNamed(name).size()); }

// The kernel id of the thread called `name`, 0 when there is none.
pid_t threadNamed(const std::string& name) {
  const std::vector<pid_t> found = threadIdsNamed(name);
  return found.empty() ? 0 : found.back();
}

// True while thread `tid` is blocked waiting for a child (wait4 is syscall 61, waitid 247).
bool blockedInWait(pid_t tid) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::string wchan, syscall;
  std::getline(std::ifstream(task + "/wchan"), wchan);
  std::ifstream(task + "/syscall") >> syscall;
  return wchan == "do_wait" || syscall == "61" || syscall == "247";
}

// A child that runs until its stdin pipe is closed, then exits with `code`.
class HeldChild {
 public:
  explicit HeldChild(int code) {
    pipe_.create();
    child_.arguments() = {"/bin/sh", "-c", "read line; exit " + std::to_string(code)};
    child_.setStdinFd(pipe_.readFd());
    child_.start(ForkChild);
    pipe_.closeRead();
  }
  ~HeldChild() {
    release();
    if (child_.isPresent()) child_.wait();
  }
  void release() { pipe_.closeWrite(); }
  Child& child() { return child_; }

 private:
  fs::Pipe pipe_;
  Child child_;
};

TEST(ShepherdTest, ChildEndingBeforeRegistrationIsStillMatched) {
  HeldChild running(0);  // keeps the reaper inside wait()
  Shepherd& reaper = Shepherd::instance();
  // Only from inside wait() can the reaper see the next child end at once.
  ASSERT_TRUE(eventually([] { return blockedInWait(threadNamed("shepherd")); }));

  MutexLock lock(reaper.mutex());
  const pid_t early = fork();
  if (early == 0) _exit(7);
  ASSERT_GT(early, 0);
  // A zombie and the reaper out of its wait: the end reached the reaper
  // before the pid was registered.
  const pid_t reaperThread = threadNamed("shepherd");
  ASSERT_TRUE(eventually([&] { return isZombie(early) && !blockedInWait(reaperThread); }));
  const Shepherd::Ticket ticket = reaper.registerChild(early, nullptr);
  lock.unlock();

  int status = 0;
  ASSERT_TRUE(reaper.waitFor(ticket, status, 60'000));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(ShepherdTest, UnregisteredChildIsReportedAndDropped) {
  HeldChild running(0);
  ::testing::internal::CaptureStderr();
  const pid_t stranger = fork();
  if (stranger == 0) _exit(1);
  ASSERT_TRUE(eventually([&] { return processGone(stranger); }));
  running.release();
  EXPECT_EQ(running.child().wait().exitCode(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "shepherd: Got info for not registered child: " + std::to_string(stranger) + "\n");
}

TEST(ShepherdTest, TwoThreadsWaitForDifferentChildren) {
  for (bool firstEndsFirst : {true, false}) {
    HeldChild first(3);
    HeldChild second(4);
    ExitInfo firstInfo, secondInfo;
    std::thread firstWaiter([&] { firstInfo = first.child().wait(); });
    std::thread secondWaiter([&] { secondInfo = second.child().wait(); });
    if (firstEndsFirst) {
      first.release();
      firstWaiter.join();
      second.release();
      secondWaiter.join();
    } else {
      second.release();
      secondWaiter.join();
      first.release();
      firstWaiter.join();
    }
    EXPECT_EQ(firstInfo.exitCode(), 3) << firstEndsFirst;
    EXPECT_EQ(secondInfo.exitCode(), 4) << firstEndsFirst;
    EXPECT_TRUE(firstInfo.finished && secondInfo.finished);
  }
}

TEST(ShepherdTest, TimedWaitsRunOutAndTheStatusStaysAvailable) {
  HeldChild held(5);
  const pid_t pid = held.child().pid();
  ExitInfo info = held.child().wait(true, 0);
  EXPECT_FALSE(info.finished);
  // 999 ms almost always carries the deadline's nanoseconds into the seconds.
  info = held.child().wait(true, 999);
  EXPECT_FALSE(info.finished);
  EXPECT_EQ(held.child().pid(), pid);
  held.release();
  info = held.child().wait(true, 60'000);
  EXPECT_TRUE(info.finished);
  EXPECT_EQ(info.exitCode(), 5);
  EXPECT_EQ(held.child().pid(), -1);
}

class CountingObserver : public ChildObserver {
 public:
  explicit CountingObserver(bool throws) : throws_(throws) {}
  void notifyChildExited(Child& child) override {
    // The status is filed before the notification: waiting here returns at once.
    lastCode = child.wait().exitCode();
    ++calls;
    if (throws_) throw RuntimeError("observer broke");
  }
  std::atomic<int> calls{0};
  std::atomic<int> lastCode{-1};

 private:
  bool throws_;
};

TEST(ShepherdTest, ThrowingObserverDoesNotStopTheReaper) {
  CountingObserver thrower(true);
  ::testing::internal::CaptureStderr();
  for (int code : {6, 8}) {
    // The child waits for its input, so that it is surely still running
    // when the observer is changed.
    fs::Pipe pipe;
    pipe.create();
    Child child;
    child.setObserver(&thrower);
    child.arguments() = {"/bin/sh", "-c", "read line; exit " + std::to_string(code)};
    child.setStdinFd(pipe.readFd());
    child.start(ForkChild);
    pipe.closeRead();
    EXPECT_THROW(child.setObserver(nullptr), RuntimeError);
    pipe.closeWrite();
    ASSERT_TRUE(eventually([&] { return thrower.lastCode == code; }));
  }
  ASSERT_TRUE(eventually([&] { return thrower.calls == 2; }));
  // A child without observer is still collected after the failures.
  Child plain;
  plain.arguments() = {"/bin/true"};
  plain.start(ForkChild);
  EXPECT_EQ(plain.wait().exitCode(), 0);
  const std::string message = "notifyChildExited: callback has thrown an exception:\nobserver broke\n";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), message + message);
}

TEST(ShepherdTest, DestroyedChildLeavesNoStatusBehind) {
  pid_t pid = -1;
  Shepherd::Ticket ticket = 0;
  {
    fs::Pipe pipe;
    pipe.create();
    auto abandoned = std::make_unique<Child>();
    abandoned->arguments() = {"/bin/sh", "-c", "read line"};
    abandoned->setStdinFd(pipe.readFd());
    abandoned->start(ForkChild);
    pid = abandoned->pid();
    ticket = abandoned->ticket();
    pipe.closeRead();
    abandoned.reset();  // still running: nobody can ask for its status any more
    pipe.closeWrite();
  }
  ASSERT_TRUE(eventually([&] { return processGone(pid); }));
  // The reaper handles ends one after the other: once a later child is
  // reported, the abandoned one has been dealt with.
  Child later;
  later.arguments() = {"/bin/true"};
  later.start(ForkChild);
  ASSERT_TRUE(later.wait().finished);
  int status = 0;
  EXPECT_FALSE(Shepherd::instance().waitFor(ticket, status, 0)) << "an abandoned status is dropped";
}

TEST(ShepherdTest, StopsPromptlyWithoutChildrenAndComesBackOnDemand) {
  Shepherd::instance();
  EXPECT_TRUE(eventually([] { return threadsNamed("shepherd") == 1; }));
  Shepherd::destroy();  // no children: the body sleeps on the condition, not in wait()
  EXPECT_EQ(Shepherd::existing(), nullptr);
  EXPECT_EQ(threadsNamed("shepherd"), 0);
  Shepherd::destroy();  // a second shut-down is harmless

  Child child;
  child.arguments() = {"/bin/true"};
  child.start(ForkChild);
  EXPECT_TRUE(eventually([] { return threadsNamed("shepherd") == 1; }));
  EXPECT_TRUE(child.wait().finished);
}

TEST(ShepherdTest, DeferredPlatformRefusesToCreateTheReaper) {
  Shepherd::destroy();
  Shepherd::setDeferred(true);
  Child child;
  child.arguments() = {"/bin/true"};
  try {
    child.start(ForkChild);
    ADD_FAILURE() << "started while deferred";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "Tried to lazy-initialize shepherd before forking");
  }
  EXPECT_EQ(child.pid(), -1);
  Shepherd::setDeferred(false);
  child.start(ForkChild);
  EXPECT_TRUE(child.wait().finished);
}


// An observer that holds the reaper inside the notification until released,
// then uses the child object it was given.
class HoldingObserver : public ChildObserver {
 public:
  void notifyChildExited(Child& child) override {
    entered = true;
    eventually([this] { return released.load(); });
    usedCommand = child.commandLine();
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> released{false};
  std::string usedCommand;
};

TEST(ShepherdTest, ChildDestroyedDuringItsNotificationWaitsForIt) {
  for (bool waitedFirst : {true, false}) {
    HoldingObserver observer;
    auto child = std::make_unique<Child>();
    child->setObserver(&observer);
    child->arguments() = {"/bin/true"};
    child->start(ForkChild);
    ASSERT_TRUE(eventually([&] { return observer.entered.load(); }));
    // The status is filed before the notification, so waiting returns now.
    if (waitedFirst) {
      EXPECT_TRUE(child->wait().finished);
    }
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
      child.reset();
      destroyed = true;
    });
    // The object must outlive the notification that is using it.
    EXPECT_FALSE(eventually([&] { return destroyed.load(); }, 300)) << waitedFirst;
    observer.released = true;
    destroyer.join();
    EXPECT_EQ(observer.usedCommand, "/bin/true");
  }
}

TEST(ShepherdTest, ChildReapedElsewhereIsReportedOnceAsLost) {
  Shepherd& reaper = Shepherd::instance();
  ::testing::internal::CaptureStderr();
  Shepherd::Ticket ticket = 0;
  {
    // This process itself is no child of ours: the reaper meets ECHILD.
    MutexLock lock(reaper.mutex());
    ticket = reaper.registerChild(getpid(), nullptr);
  }
  int status = 0;
  try {
    reaper.waitFor(ticket, status, 60'000);
    ADD_FAILURE() << "a lost child gave a status";
  } catch (const OsError& e) {
    EXPECT_EQ(e.errorNumber(), ECHILD);
  }
  // The reaper is idle again, not looping, and still collects real children.
  Child plain;
  plain.arguments() = {"/bin/sh", "-c", "exit 9"};
  plain.start(ForkChild);
  EXPECT_EQ(plain.wait().exitCode(), 9);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "shepherd: Error waiting for childs ...\n");
}

// Runs inside a new pid namespace as its first process, where ns_last_pid
// chooses the pid of the next child.
void reusePidScenario() {
  Child first;
  first.arguments() = {"/bin/sh", "-c", "exit 3"};
  first.start(ForkChild);
  const pid_t pid = first.pid();
  // Reaped and filed: nobody has asked for the status yet.
  ASSERT_TRUE(eventually([&] { return processGone(pid); }));
  std::ofstream("/proc/sys/kernel/ns_last_pid") << pid - 1;
  Child second;
  second.arguments() = {"/bin/sh", "-c", "exit 4"};
  second.start(ForkChild);
  ASSERT_EQ(second.pid(), pid) << "the kernel did not reuse the pid";
  EXPECT_EQ(second.wait().exitCode(), 4);
  const ExitInfo info = first.wait(true, 60'000);
  EXPECT_TRUE(info.finished) << "the first status was lost";
  EXPECT_EQ(info.exitCode(), 3);
}

TEST(ShepherdTest, ReusedPidKeepsEachChildsStatus) {
  if (getenv("ZUVPAL_PIDNS_ROLE") != nullptr) return reusePidScenario();
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a pid namespace";
  Child outer;
  outer.arguments() = {"unshare", "--pid", "--fork", "--mount-proc", "env", "ZUVPAL_PIDNS_ROLE=1",
                       exePath(), "--gtest_filter=ShepherdTest.ReusedPidKeepsEachChildsStatus"};
  outer.start(ForkChild);
  EXPECT_EQ(outer.wait().exitCode(), 0);
}

}  // namespace
}  // namespace zuv::proc
