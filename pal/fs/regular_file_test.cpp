// regular_file_test.cpp - reading a file whole, and refusing what never ends.
#include "pal/fs/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

TEST(ReadRegularFile, ReadsAFileWholeAndRefusesWhatIsNoSmallRegularFile) {
  testing::ScopedTempDir dir;
  const std::string file = dir.writeFile("os-release", std::string(40000, 'x'));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string text = "stale";
  // The default limit has no bound, and a success replaces the stale text, so exactly the 40000
  // written bytes come back.
  EXPECT_TRUE(readRegularFile(file, text));
  EXPECT_EQ(text.size(), 40000u);
  struct Case {
    const char* what;
    std::string path;
    std::size_t limit;
  } refused[] = {
      {"a file over the limit", file, 39999},
      {"a FIFO without a writer (no hang)", dir / "fifo", 1024},
      {"a device that never ends", "/dev/zero", 1 << 20},
      {"a directory", dir.path(), 1024},
      {"a missing file", dir / "missing", 1024},
  };
  // With 16384-byte reads, 32768 bytes fit but 7232 more make 40000 > 39999, so the limit case
  // fails mid-read. The FIFO, device and directory open but fail the regular-file check before any
  // read. The missing file fails at open.
  for (const Case& c : refused) {
    text = "stale";
    EXPECT_FALSE(readRegularFile(c.path, text, c.limit)) << c.what;
    EXPECT_TRUE(text.empty()) << c.what;
  }
}

}  // namespace
}  // namespace zuv::fs
