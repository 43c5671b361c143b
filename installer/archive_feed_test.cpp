// archive_feed_test.cpp - the bytes a tool receives, from the image and from memory.
#include "installer/archive_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/proc/test_platform.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

// In the test program's image: fed from the executable file.
const unsigned char kInImage[] = "archive bytes that lie in the program file\n";

/// Feeds `length` bytes of `feed` to a tool that writes what it gets to a file; returns that.
std::string received(ArchiveFeed& feed, std::size_t length, std::vector<std::size_t>* progress = nullptr) {
  testing::ScopedTempDir dir;
  proc::PipedChild tool;
  tool.arguments() = {"/bin/sh", "-c", "cat > '" + dir / "got" + "'"};
  tool.start(proc::StdinPipe);
  feed.feed(tool, length, [&](std::size_t written, std::size_t total) {
    EXPECT_EQ(total, length < feed.size() ? length : feed.size());
    if (progress) progress->push_back(written);
  });
  EXPECT_TRUE(tool.wait());
  return testing::readFile(dir / "got");
}

TEST(ArchiveFeed, ToolGetsTheWholeArchiveOrItsFirstBytes) {
  const std::string heap(3'000'000, 'x');  // not in any file: fed from memory
  struct Case {
    const unsigned char* data;
    std::size_t size;
    const char* where;
  } cases[] = {
      {kInImage, sizeof kInImage - 1, "image"},
      {reinterpret_cast<const unsigned char*>(heap.data()), heap.size(), "memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ArchiveFeed feed(c.data, c.size);
    const std::string whole(reinterpret_cast<const char*>(c.data), c.size);
    std::vector<std::size_t> progress;
    EXPECT_EQ(received(feed, c.size, &progress), whole);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), c.size);
    EXPECT_EQ(received(feed, 7), whole.substr(0, 7));
    // No more than the archive holds.
    EXPECT_EQ(received(feed, c.size + 100), whole);
  }
  EXPECT_EQ(heap, std::string(3'000'000, 'x'));
}

}  // namespace
}  // namespace zuv
