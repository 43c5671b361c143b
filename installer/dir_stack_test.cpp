// dir_stack_test.cpp - working directories are restored in reverse order.
#include "installer/dir_stack.h"

#include <gtest/gtest.h>

#include "pal/error.h"
#include "pal/fs/fs_ops.h"

namespace zuv {
namespace {

// The first push records start, so the second pop returns there; a third pop finds the stack
// empty.
TEST(DirStack, PopRestoresInReverseOrderAndEmptyPopIsMisuse) {
  const std::string start = fs::currentDir();
  DirStack stack;
  stack.push("/tmp");
  stack.push("/");
  EXPECT_EQ(fs::currentDir(), "/");
  stack.pop();
  EXPECT_EQ(fs::currentDir(), "/tmp");
  stack.pop();
  EXPECT_EQ(fs::currentDir(), start);
  try {
    stack.pop();
    FAIL() << "pop on an empty stack";
  } catch (const UsageError& e) {
    // The UsageError text carries a "Usage error: " prefix in front of the message given.
    EXPECT_STREQ(e.what(), "Usage error: pop() with empty dir stack");
  }
}

TEST(DirStack, FailedPushRecordsNothing) {
  const std::string start = fs::currentDir();
  DirStack stack;
  // The change fails before anything is recorded, so the stack stays empty.
  EXPECT_THROW(stack.push("/nonexistent/dir"), FsError);
  EXPECT_TRUE(stack.empty());
  {
    DirStackLevel level(stack, "/");
    EXPECT_EQ(fs::currentDir(), "/");
  }
  EXPECT_EQ(fs::currentDir(), start);
}

TEST(DirStack, FailingReturnRaises) {
  const std::string start = fs::currentDir();
  char base[] = "/tmp/dir_stack_test.XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const std::string gone = std::string(base) + "/gone";
  fs::makeDir(gone);
  // The working directory is moved into gone, so the level records gone as its return point.
  fs::changeDir(gone);
  DirStack stack;
  DirStackLevel level(stack, "/");
  fs::removeDir(gone);
  // The recorded directory no longer exists, so the pop's change fails. The test then returns to
  // start itself.
  EXPECT_THROW(level.leave(), FsError);
  fs::changeDir(start);
  fs::removeDir(base);
}

}  // namespace
}  // namespace zuv
