// info_file_test.cpp - layout of the key/value document and writing it to disk.
#include "product/info_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv {
namespace {

TEST(InfoFileTest, EmptyDocumentIsOneEmptyLine) { EXPECT_EQ(InfoFile().text(), "\n"); }

TEST(InfoFileTest, LayoutOfHeaderCommentsAndKeys) {
  InfoFile info;
  // Keys set before the header lines are still written after them. Comments added before "arch" is
  // set appear once it is, in the order they were added. The comment for never_set is dropped. An
  // empty value still gets its separating space.
  info.set("product", "kvr");
  info.addHeaderLine("# first");
  info.addHeaderLine("# second");
  info.addComment("arch", "# where it runs");
  info.addComment("arch", "# second comment");
  info.addComment("never_set", "# not written");
  info.set("arch", "x86_64");
  info.set("oem", "");
  EXPECT_EQ(info.text(),
            "# first\n# second\n\nproduct kvr\n# where it runs\n# second comment\narch x86_64\noem \n");
}

TEST(InfoFileTest, SettingAgainKeepsPlaceAndTakesLastValue) {
  InfoFile info;
  info.set("a", "1");
  info.set("b", "2");
  info.set("a", "3");
  info.set("a", "4");
  EXPECT_EQ(info.text(), "\na 4\nb 2\n");
  EXPECT_EQ(info.value("a"), "4");
  // A key that was never set yields an empty optional, which tests false.
  EXPECT_FALSE(info.value("c"));
}

TEST(InfoFileTest, WriteFileTruncates) {
  testing::ScopedTempDir dir;
  // The old 4096-byte content is longer than the new document, so any byte that survived
  // truncation would show in the result.
  const std::string path = dir.writeFile("zuv.info", std::string(4096, 'x'));
  InfoFile info;
  info.set("product", "kvr");
  info.writeFile(path);
  EXPECT_EQ(testing::readFile(path), "\nproduct kvr\n");
}

TEST(InfoFileTest, OpenFailureNamesPath) {
  testing::ScopedTempDir dir;
  // The parent directory does not exist, so open fails with ENOENT, which selects NoSuchFileError.
  const std::string path = dir.path("missing/zuv.info");
  try {
    InfoFile().writeFile(path);
    FAIL() << "no exception";
  } catch (const NoSuchFileError& e) {
    EXPECT_EQ(e.location(), path);
    EXPECT_EQ(e.errorNumber(), ENOENT);
  }
  // A directory in the way: EISDIR, the plain FsError.
  try {
    InfoFile().writeFile(dir.path(""));
    FAIL() << "no exception";
  } catch (const FsError& e) {
    EXPECT_EQ(e.errorNumber(), EISDIR);
  }
}

TEST(InfoFileTest, FullDiskIsAnError) {
  // /dev/full opens but fails every write with ENOSPC, so this case covers the write path rather
  // than open.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  InfoFile info;
  info.set("product", "kvr");
  try {
    info.writeFile("/dev/full");
    FAIL() << "a write to a full device was reported as success";
  } catch (const FsError& e) {
    EXPECT_EQ(e.location(), "/dev/full");
    EXPECT_EQ(e.errorNumber(), ENOSPC);
  }
}

}  // namespace
}  // namespace zuv
