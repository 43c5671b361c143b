// dir_test.cpp - fs::Dir over a real directory tree.
#include "pal/fs/dir.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

// The fixture makes one entry of each kind the tests tell apart: a regular file, a dot file, a
// subdirectory holding one file, a link to that subdirectory and a FIFO.
class DirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setlocale(LC_ALL, "C");
    dir_.writeFile("file", "x");
    dir_.writeFile(".hidden", "x");
    makeDir(dir_ / "sub");
    dir_.writeFile("sub/inner", "x");
    makeLink(dir_ / "link", "sub");
    makeFifo(dir_ / "fifo", 0600);
  }

  // The names are gathered into a set because readdir returns entries in no fixed order.
  std::set<std::string> names(Dir& dir) {
    std::set<std::string> result;
    while (dir.next()) result.insert(dir.name());
    return result;
  }

  testing::ScopedTempDir dir_;
};

TEST_F(DirTest, ListsEveryEntryButDotAndDotDot) {
  Dir dir(dir_.path());
  EXPECT_EQ(dir.name(), "");
  // The dot file is listed, while "." and ".." never are.
  EXPECT_EQ(names(dir), (std::set<std::string>{".hidden", "fifo", "file", "link", "sub"}));
  EXPECT_FALSE(dir.next());  // stays at the end
  EXPECT_EQ(dir.name(), "");

  Dir empty;
  empty.open(dir_ / "sub");
  empty.open(dir_.path());  // reopening closes the first stream
  // Five entries means the listing comes from the top directory, not from "sub", which holds only
  // one.
  EXPECT_EQ(names(empty).size(), 5u);
}

TEST_F(DirTest, StatEntryWithAndWithoutLinks) {
  Dir dir(dir_.path());
  struct stat record;
  // Before the first next() there is no current entry, so the call is refused.
  EXPECT_THROW(dir.statEntry(record, false), UsageError);  // no entry yet
  bool sawLink = false;
  while (dir.next()) {
    if (dir.name() != "link") continue;
    sawLink = true;
    dir.statEntry(record, false);
    EXPECT_TRUE(S_ISLNK(record.st_mode));
    dir.statEntry(record, true);
    EXPECT_TRUE(S_ISDIR(record.st_mode));

    // The entry is removed after readdir has already returned it.
    unlinkPath(dir_ / "link");  // the entry vanishes under the reader
    try {
      dir.statEntry(record, false);
      FAIL() << "no exception";
    } catch (const NoSuchFileError& e) {
      // The error carries only the entry name, not the full path.
      EXPECT_EQ(e.location(), "link");
    }
  }
  EXPECT_TRUE(sawLink);
  dir.statSelf(record);
  EXPECT_TRUE(S_ISDIR(record.st_mode));
}

TEST_F(DirTest, OpenEntryDescendsIntoDirectoriesOnly) {
  Dir dir(dir_.path()), inner;
  // With no current entry, openEntry refuses before touching inner.
  EXPECT_THROW(dir.openEntry(inner), UsageError);
  while (dir.next()) {
    if (dir.name() == "sub") {
      dir.openEntry(inner);
      EXPECT_EQ(names(inner), std::set<std::string>{"inner"});
    } else if (dir.name() == "fifo" || dir.name() == "file") {
      // A FIFO is refused at once instead of blocking the open.
      try {
        dir.openEntry(inner);
        FAIL() << "opened " << dir.name();
      } catch (const OsError& e) {
        // Both the FIFO and the regular file fail with ENOTDIR because of O_DIRECTORY.
        EXPECT_EQ(e.errorNumber(), ENOTDIR);
      }
    }
  }
}

TEST_F(DirTest, FailuresAndClosedState) {
  try {
    Dir missing(dir_ / "missing");
    FAIL() << "no exception";
  } catch (const NoSuchFileError& e) {
    EXPECT_EQ(e.location(), dir_ / "missing");
  }
  try {
    // A regular file given as the path makes opendir fail with ENOTDIR.
    Dir notADir(dir_ / "file");
    FAIL() << "no exception";
  } catch (const FsError& e) {
    EXPECT_EQ(e.errorNumber(), ENOTDIR);
  }

  Dir dir;
  struct stat record;
  EXPECT_FALSE(dir.isOpen());
  EXPECT_EQ(dir.fd(), -1);
  // A default-constructed Dir is closed, so both calls that need a stream throw.
  EXPECT_THROW(dir.statSelf(record), UsageError);
  EXPECT_THROW(dir.next(), UsageError);
  dir.close();  // closed: no-op
  dir.open(dir_.path());
  EXPECT_NE(dir.fd(), -1);
  dir.close();
  EXPECT_EQ(dir.fd(), -1);
}

}  // namespace
}  // namespace zuv::fs
