// file_test.cpp - fs::File on real files in a scoped temporary directory.
#include "pal/fs/file.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/fs/test_support.h"

namespace zuv::fs {
namespace {

using test::expectFsError;

class FileTest : public test::FsFixture {};

// Tells whether FD_CLOEXEC is set on fd.
bool closeOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// lstat keeps a link from being followed, and the mask keeps only the permission, set-id and
// sticky bits.
mode_t modeOf(const std::string& path) {
  struct stat record;
  EXPECT_EQ(::lstat(path.c_str(), &record), 0) << path;
  return record.st_mode & 07777;
}

TEST_F(FileTest, OpenErrorsCarryClassAndPath) {
  std::string missing = dir_ / "missing";
  std::string existing = dir_.writeFile("existing", "data");
  std::string link = dir_ / "link";
  makeLink(link, existing);
  std::string loop = dir_ / "loop";
  // The link points to itself, so resolving it fails with ELOOP.
  makeLink(loop, loop);

  File file;
  expectFsError<NoSuchFileError>([&] { file.open(missing, Access::Read); }, missing, ENOENT);
  // kOpenExclusive implies O_CREAT, so an existing file gives EEXIST, which has no subclass of its
  // own.
  expectFsError<FsError>([&] { file.open(existing, Access::Write, kOpenExclusive); }, existing, EEXIST);
  expectFsError<IsASymlinkError>([&] { file.open(link, Access::Read, kOpenNoFollow); }, link, ELOOP);
  // Without kOpenNoFollow a loop of links is no IsASymlinkError.
  expectFsError<FsError>([&] { file.open(loop, Access::Read); }, loop, ELOOP);
  // Every failed open above leaves the File closed.
  EXPECT_FALSE(file.isOpen());

  // A running program cannot be opened for writing, not even by root.
  char self[4096];
  // readlink adds no terminator, so only the returned length is used to build the string.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  std::string exe(self, static_cast<size_t>(length));
  expectFsError<FileBusyError>([&] { file.open(exe, Access::Write); }, exe, ETXTBSY);
}

TEST_F(FileTest, OpenFollowsLinksUnlessAskedAndClosesOnExec) {
  std::string target = dir_.writeFile("target", "payload");
  makeLink(dir_ / "link", target);

  File file(dir_ / "link", Access::Read);
  EXPECT_TRUE(closeOnExec(file.fd()));
  EXPECT_EQ(file.path(), dir_ / "link");
  char buffer[16] = {};
  // The zero-filled buffer makes the seven bytes of "payload" a terminated string for
  // EXPECT_STREQ.
  EXPECT_EQ(::read(file.fd(), buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "payload");

  file.close();
  EXPECT_EQ(file.fd(), -1);
  file.close();  // closed: no-op
}

TEST_F(FileTest, CreationModesAndOwner) {
  File plain(dir_ / "plain", Access::Write, kOpenCreate);
  // With a umask of 022, 0666 & ~022 gives 0644.
  EXPECT_EQ(modeOf(dir_ / "plain"), 0644u);  // 0666 less the umask

  // The umask of 022 leaves 0600 unchanged.
  File secret(dir_ / "secret", Access::ReadWrite, kOpenCreate | kOpenExclusive, FileAttributes(0600));
  EXPECT_EQ(modeOf(dir_ / "secret"), 0600u);

  if (geteuid() != 0) GTEST_SKIP() << "setting an owner needs root";
  File owned(dir_ / "owned", Access::Write, kOpenCreate, FileAttributes(0640, 1234, -1));
  struct stat record;
  owned.stat(record);
  EXPECT_EQ(record.st_uid, 1234u);
  EXPECT_EQ(record.st_gid, getegid());  // -1 stands for the effective gid
}

TEST_F(FileTest, TruncateOpensExistingEmpty) {
  std::string path = dir_.writeFile("f", "old content");
  { File file(path, Access::Write, kOpenTruncate); }
  EXPECT_EQ(testing::readFile(path), "");
}

TEST_F(FileTest, DescriptorOperations) {
  File file(dir_ / "f", Access::ReadWrite, kOpenCreate);
  ASSERT_EQ(::write(file.fd(), "0123456789", 10), 10);
  // Ten bytes are cut to four. Seeking to the end gives 4, setting the offset gives 1 and moving
  // by 2 from there gives 3.
  file.truncate(4);
  EXPECT_EQ(file.seek(0, SEEK_END), 4);
  EXPECT_EQ(file.seek(1, SEEK_SET), 1);
  EXPECT_EQ(file.seek(2, SEEK_CUR), 3);
  struct stat record;
  file.stat(record);
  EXPECT_EQ(record.st_size, 4);

  File closed;
  // A closed File passes -1, so each call fails with EBADF as OsError rather than UsageError.
  EXPECT_THROW(closed.seek(0, SEEK_SET), OsError);
  EXPECT_THROW(closed.truncate(0), OsError);
  EXPECT_THROW(closed.stat(record), OsError);
}

TEST_F(FileTest, SetAttributesKeepsSetIdBitsWithOwner) {
  File closed;
  EXPECT_THROW(closed.setAttributes(FileAttributes(0600)), UsageError);

  std::string path = dir_ / "tool";
  File file(path, Access::Write, kOpenCreate);
  file.setAttributes(FileAttributes(0700));
  EXPECT_EQ(modeOf(path), 0700u);
  if (geteuid() != 0) GTEST_SKIP() << "setting an owner needs root";
  // chown clears set-id bits, so the owner has to be set before the mode.
  file.setAttributes(FileAttributes(04750, 1234, 1234));
  EXPECT_EQ(modeOf(path), 04750u);
  struct stat record;
  file.stat(record);
  EXPECT_EQ(record.st_uid, 1234u);
  EXPECT_EQ(record.st_gid, 1234u);
}

TEST_F(FileTest, MakeTempInTemporaryDirectoryOrGivenPath) {
  // TMPDIR ends in two slashes, and the check below requires that they do not show up in the name.
  testing::ScopedEnv tmp("TMPDIR", dir_.path() + "//");
  std::string templ = "zuvtmp.";
  File file;
  file.makeTemp(templ);
  // Dropping the six characters that mkostemp filled in leaves the directory and the template.
  EXPECT_EQ(templ.substr(0, templ.size() - 6), dir_ / "zuvtmp.");
  EXPECT_EQ(file.path(), templ);
  EXPECT_TRUE(closeOnExec(file.fd()));
  EXPECT_TRUE(fileExists(templ));

  std::string given = dir_ / "given.";
  // makeTemp closes the first file before creating the second.
  file.makeTemp(given);  // closes the first one
  EXPECT_EQ(given.size(), (dir_ / "given.").size() + 6);

  std::string bad = dir_ / "missing/x.";
  expectFsError<FsError>([&] { file.makeTemp(bad); }, dir_ / "missing/x.", ENOENT);
  // On failure the caller's template is left unchanged.
  EXPECT_EQ(bad, dir_ / "missing/x.");
}

TEST_F(FileTest, MoveAndRelease) {
  File first(dir_ / "f", Access::Write, kOpenCreate);
  int fd = first.fd();
  File second(std::move(first));
  EXPECT_EQ(first.fd(), -1);
  EXPECT_EQ(second.fd(), fd);
  File third;
  third = std::move(second);
  EXPECT_EQ(third.fd(), fd);
  EXPECT_EQ(third.path(), dir_ / "f");
  int released = third.release();
  EXPECT_EQ(released, fd);
  EXPECT_FALSE(third.isOpen());
  // release() leaves the descriptor open, so fcntl on it still succeeds.
  EXPECT_EQ(fcntl(released, F_GETFD) == -1, false);
  // Without a path argument, the adopted descriptor gets an empty path.
  third.adoptDescriptor(released);
  EXPECT_EQ(third.fd(), fd);
}

TEST_F(FileTest, FailingCloseInDestructorIsReported) {
  ::testing::internal::CaptureStderr();
  {
    File file(dir_ / "f", Access::Write, kOpenCreate);
    ::close(file.fd());  // the destructor's close(2) now fails with EBADF
  }
  // EBADF is errno 9, and the destructor writes it under the closing message.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error closing file:\n\nBad file descriptor (9)\n");

  File file(dir_ / "g", Access::Write, kOpenCreate);
  ::close(file.fd());
  // An explicit close throws, yet it still leaves the descriptor at -1.
  EXPECT_THROW(file.close(), OsError);
  EXPECT_EQ(file.fd(), -1);
}

}  // namespace
}  // namespace zuv::fs
