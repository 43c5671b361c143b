// dev_null_test.cpp - the two /dev/null handles across opening and closing.
#include "pal/fs/dev_null.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "pal/error.h"

namespace zuv::fs {
namespace {

// The test expects both handles closed at its start, so no earlier code in the process may have
// left them open.
TEST(DevNullTest, HandlesExistOnlyWhileOpen) {
  EXPECT_THROW(devNullIn(), UsageError);
  EXPECT_THROW(devNullOut(), UsageError);

  openDevNull();
  int in = devNullIn().fd();
  int out = devNullOut().fd();
  openDevNull();  // already open: kept
  EXPECT_EQ(devNullIn().fd(), in);
  EXPECT_EQ(devNullOut().fd(), out);

  char c;
  // A read of zero bytes is end of file, since /dev/null yields no data, while a write to it is
  // reported as fully done.
  EXPECT_EQ(read(in, &c, 1), 0);
  EXPECT_EQ(write(out, "x", 1), 1);
  EXPECT_EQ(fcntl(in, F_GETFL) & O_ACCMODE, O_RDONLY);
  EXPECT_EQ(fcntl(out, F_GETFL) & O_ACCMODE, O_WRONLY);
  // Only the read handle's close-on-exec flag is checked here.
  EXPECT_NE(fcntl(in, F_GETFD) & FD_CLOEXEC, 0);

  closeDevNull();
  EXPECT_THROW(devNullIn(), UsageError);
  EXPECT_THROW(devNullOut(), UsageError);
  // After closing, the old descriptor number is no longer valid, so fcntl returns -1.
  EXPECT_EQ(fcntl(in, F_GETFD), -1);
  closeDevNull();  // twice: harmless
}

}  // namespace
}  // namespace zuv::fs
