// copier_test.cpp - fs::Copier on real files and links.
#include "pal/fs/copier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/fs/file.h"
#include "pal/fs/fs_ops.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

// Tests fs::Copier on files in a scoped temporary directory. SetUp writes a 1000-line source, and
// statOf reads its mode and owner through statPath. The tests cover a buffer smaller than the
// file, truncation of a longer destination, and owner and mode bits together with the order they
// are set in. They also cover copying from a handle's current offset, links copied as links or
// followed, and the refusal of bad buffers, of missing sources and of a destination that resolves
// to the source.
class CopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.clear();
    for (int i = 0; i < 1000; ++i) content_ += "line " + std::to_string(i) + "\n";
    dir_.writeFile("source", content_);
  }

  struct stat statOf(const std::string& path) {
    struct stat record;
    statPath(path, record, false);
    return record;
  }

  testing::ScopedTempDir dir_;
  std::string content_;
};

TEST_F(CopierTest, PathToPathWithABufferSmallerThanTheFile) {
  // Seven bytes force hundreds of read and write rounds, so pieces that split lines must still add
  // up to the exact content.
  char buffer[7];
  Copier copier(buffer, sizeof buffer);
  copier.copy(dir_ / "source", dir_ / "copy");
  EXPECT_EQ(testing::readFile(dir_ / "copy"), content_);

  dir_.writeFile("longer", content_ + content_);
  // The destination starts twice as long, so a result equal to one copy shows that the open
  // truncated it.
  Copier(kCopyMode).copy(dir_ / "source", dir_ / "longer");  // an existing destination is truncated
  EXPECT_EQ(testing::readFile(dir_ / "longer"), content_);
}

TEST_F(CopierTest, OwnerAndModeWhenAsked) {
  changeMode(dir_ / "source", FileAttributes(0750));
  Copier(kCopyMode).copy(dir_ / "source", dir_ / "moded");
  EXPECT_EQ(statOf(dir_ / "moded").st_mode & 07777, 0750u);

  // Setting another owner needs root. The mode check above runs for any user.
  if (geteuid() != 0) GTEST_SKIP() << "setting an owner needs root";
  changeOwner(dir_ / "source", FileAttributes(0, 1234, 5678));
  changeMode(dir_ / "source", FileAttributes(04755));
  Copier(kCopyMode | kCopyOwner).copy(dir_ / "source", dir_ / "owned");
  struct stat record = statOf(dir_ / "owned");
  EXPECT_EQ(record.st_uid, 1234u);
  EXPECT_EQ(record.st_gid, 5678u);
  // Owner and group come from the source's fstat, since no attributes are given.
  EXPECT_EQ(record.st_mode & 07777, 04755u);  // chown first, or the set-uid bit is lost

  // Given attributes replace those of the source.
  Copier(kCopyMode).copy(dir_ / "source", dir_ / "given", FileAttributes(0600));
  EXPECT_EQ(statOf(dir_ / "given").st_mode & 07777, 0600u);
  // Without kCopyMode no set-id bit is handed on.
  Copier().copy(dir_ / "source", dir_ / "plain");
  // Creation masks the mode with 0777, so 04755 arrives without its set-uid bit.
  EXPECT_EQ(statOf(dir_ / "plain").st_mode & 07000, 0u);
}

TEST_F(CopierTest, HandlesAreCopiedFromTheirOffsetAndLeftOpen) {
  File in(dir_ / "source", Access::Read);
  // The copy starts at the handle's offset, so the output is the content without its first five
  // bytes.
  in.seek(5, 0);
  File out(dir_ / "out", Access::Write, kOpenCreate);
  Copier().copy(in, out);
  EXPECT_TRUE(in.isOpen());
  EXPECT_TRUE(out.isOpen());
  out.close();
  EXPECT_EQ(testing::readFile(dir_ / "out"), content_.substr(5));
}

TEST_F(CopierTest, LinksAsLinks) {
  makeLink(dir_ / "link", "source");
  Copier(kCopyLinks).copy(dir_ / "link", dir_ / "linkcopy");
  EXPECT_EQ(readLink(dir_ / "linkcopy"), "source");

  dir_.writeFile("occupied", "keep");
  // Without kOverwriteLinks an existing destination is kept, and FileExistsError passes through.
  EXPECT_THROW(Copier(kCopyLinks).copy(dir_ / "link", dir_ / "occupied"), FileExistsError);
  EXPECT_EQ(testing::readFile(dir_ / "occupied"), "keep");
  Copier(kCopyLinks | kOverwriteLinks).copy(dir_ / "link", dir_ / "occupied");
  EXPECT_EQ(readLink(dir_ / "occupied"), "source");

  // Without kCopyLinks the link is followed.
  Copier().copy(dir_ / "link", dir_ / "followed");
  // The followed copy is a regular file, so reading it as a link throws NotASymlinkError.
  EXPECT_THROW(readLink(dir_ / "followed"), NotASymlinkError);
  EXPECT_EQ(testing::readFile(dir_ / "followed"), content_);
}

TEST_F(CopierTest, Refusals) {
  EXPECT_THROW(Copier(nullptr, 16), UsageError);
  char buffer[4];
  EXPECT_THROW(Copier(buffer, 0), UsageError);
  EXPECT_THROW(Copier(kCopyMode, size_t{0}), UsageError);

  EXPECT_THROW(Copier().copy(dir_ / "missing", dir_ / "copy"), NoSuchFileError);
  // Opening the source fails first, so no destination file is created.
  EXPECT_FALSE(exists(dir_ / "copy"));

  // Copying a file onto itself must not truncate it.
  makeLink(dir_ / "alias", "source");
  // alias resolves to source, so the device and inode comparison throws before the truncating
  // open.
  EXPECT_THROW(Copier().copy(dir_ / "source", dir_ / "alias"), UsageError);
  EXPECT_EQ(testing::readFile(dir_ / "source"), content_);
}

}  // namespace
}  // namespace zuv::fs
