// error_test.cpp - texts, chains and copies of the exception tree.
#include "pal/error.h"

#include <cxxabi.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <libconfig.h++>

#include "pal/errno_map.h"

namespace zuv {
namespace {

// Tests the texts, chaining, copying and dynamic types of the exception tree. Each test builds
// errors directly, or through throwFsError and throwOsError, and compares what(), describe(),
// report() and the caught type with fixed strings.
class ErrorTest : public ::testing::Test {
 protected:
  // The expected texts are the C locale's strerror messages, and another locale would translate
  // them.
  void SetUp() override { setlocale(LC_ALL, "C"); }
};

TEST_F(ErrorTest, OsErrorTextCarriesNumber) {
  OsError e(2);
  EXPECT_STREQ(e.what(), "No such file or directory (2)");
  EXPECT_EQ(e.describe(), "No such file or directory (2)");
  EXPECT_EQ(e.report(), "No such file or directory (2)\n");
  // A negative error number is still shown in parentheses after the message.
  EXPECT_NE(std::string(OsError(-5).what()).find("(-5)"), std::string::npos);
}

TEST_F(ErrorTest, ChainJoinsLinks) {
  // what() joins the links of a chain with ": ", while report() puts each link on its own line,
  // each ending in a newline.
  RuntimeError e("Cannot store", FsError("/etc/zuv.info", 13));
  EXPECT_STREQ(e.what(),
               "Cannot store: File system error at location: \"/etc/zuv.info\": Permission denied (13)");
  EXPECT_EQ(e.report(),
            "Cannot store\nFile system error at location: \"/etc/zuv.info\": Permission denied (13)\n");

  RuntimeError three("a", RuntimeError("b", OsError(1)));
  EXPECT_STREQ(three.what(), "a: b: Operation not permitted (1)");
  EXPECT_EQ(three.report(), "a\nb\nOperation not permitted (1)\n");

  // An empty message still gives report() one line, so its text is a lone newline.
  RuntimeError empty("");
  EXPECT_STREQ(empty.what(), "");
  EXPECT_EQ(empty.report(), "\n");
}

TEST_F(ErrorTest, CopyOwnsItsCause) {
  std::unique_ptr<RuntimeError> copy;
  {
    auto cause = std::make_unique<OsError>(2);
    RuntimeError original("outer", *cause);
    // The cause is destroyed before the copy is made, so original must keep a cause of its own
    // rather than refer to this one.
    cause.reset();
    copy = std::make_unique<RuntimeError>(original);
    // Distinct cause pointers show that the copy built its own chain instead of sharing the
    // original's.
    EXPECT_NE(copy->cause(), original.cause());
  }
  EXPECT_STREQ(copy->what(), "outer: No such file or directory (2)");
  auto clone = copy->clone();
  EXPECT_EQ(clone->report(), "outer\nNo such file or directory (2)\n");
  // raise() on the clone throws the dynamic type RuntimeError, not only a base type.
  EXPECT_THROW(clone->raise(), RuntimeError);
}

TEST_F(ErrorTest, FixedTexts) {
  EXPECT_STREQ(UsageError("no open file").what(), "Usage error: no open file");
  EXPECT_STREQ(ParseError("12:xx", "bad").what(), "Parse error: Couldn't parse '12:xx': bad");
  EXPECT_EQ(ParseError("12:xx", "bad").input(), "12:xx");
  FsError fs("", 2);
  // An empty location is still printed, as an empty pair of quotes.
  EXPECT_EQ(fs.describe(), "File system error at location: \"\": No such file or directory (2)");
}

TEST_F(ErrorTest, ConfigErrorNamesFileAndLine) {
  libconfig::Config config;
  try {
    config.readString("a = ;");
    // Reached only if the malformed text is accepted.
    FAIL() << "libconfig accepted a syntax error";
  } catch (const libconfig::ParseException& parse) {
    ConfigError e("The global product configuration file '/etc/zuv.info' contains errors:", parse);
    // Text read from a string has no file name, so the location shows only ":1", the line.
    EXPECT_STREQ(e.what(),
                 "Config Error: The global product configuration file '/etc/zuv.info' contains "
                 "errors:: :1 - syntax error");
  }
}

TEST_F(ErrorTest, HierarchyAndErrnoMapping) {
  struct Case {
    FsOp op;
    int err;
    const char* expected;
  };
  const Case cases[] = {
      {FsOp::Open, EACCES, "FileAccessError"},       {FsOp::Open, EPERM, "FileAccessError"},
      {FsOp::Open, ENOENT, "NoSuchFileError"},       {FsOp::Open, ETXTBSY, "FileBusyError"},
      {FsOp::Open, ELOOP, "FsError"},                {FsOp::OpenNoFollow, ELOOP, "IsASymlinkError"},
      {FsOp::Rename, EXDEV, "NotSameDeviceError"},   {FsOp::Rename, EROFS, "ReadOnlyFileSystemError"},
      {FsOp::Unlink, EACCES, "FileAccessError"},     {FsOp::ReadLink, EINVAL, "NotASymlinkError"},
      {FsOp::ReadLink, ENOTDIR, "NoSuchFileError"},  {FsOp::MakeLink, EEXIST, "FileExistsError"},
      {FsOp::MakeDir, EEXIST, "FileExistsError"},    {FsOp::MakeDir, ENOENT, "NoSuchFileError"},
      {FsOp::Stat, ENOENT, "NoSuchFileError"},       {FsOp::Other, ENOENT, "FsError"},
  };
  for (const Case& c : cases) {
    try {
      // The operation chooses the mapping. ELOOP gives IsASymlinkError only for OpenNoFollow and
      // plain FsError for Open, and Other maps even ENOENT to FsError.
      throwFsError(c.op, "/p", c.err);
    } catch (const FsError& e) {
      int status = 0;
      // typeid of the caught reference yields the most derived type, and demangling it lets the
      // test compare it with the class name and its namespace.
      char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
      // The errno in the failure message names the failing case, since all cases run in one test.
      EXPECT_EQ(std::string(name), std::string("zuv::") + c.expected) << "errno " << c.err;
      free(name);
      EXPECT_EQ(e.location(), "/p");
      EXPECT_EQ(e.errorNumber(), c.err);
    }
  }
  EXPECT_THROW(throwOsError(OsOp::SendSignal, ESRCH), NoSuchProcessError);
  EXPECT_THROW(throwOsError(OsOp::SocketConnect, ECONNREFUSED), NoPeer);
  EXPECT_THROW(throwOsError(OsOp::SocketBind, EADDRNOTAVAIL), NoSuchAddress);
  // The OsOp cases are checked only by the type they throw.
  EXPECT_THROW(throwOsError(OsOp::SocketCreate, EACCES), PermissionError);
  // FsError is no OsError: an OsError handler must not catch it.
  bool caughtAsOs = false;
  try {
    try {
      // If an OsError handler matched, the inner catch would set the flag. The outer FsError
      // handler must receive the throw instead.
      throw FileBusyError("/x", ETXTBSY);
    } catch (const OsError&) {
      caughtAsOs = true;
    }
  } catch (const FsError&) {
  }
  EXPECT_FALSE(caughtAsOs);
}

}  // namespace
}  // namespace zuv
