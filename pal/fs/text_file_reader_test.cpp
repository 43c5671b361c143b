// text_file_reader_test.cpp - fs::TextFileReader::grep on a real file.
#include "pal/fs/text_file_reader.h"

#include <gtest/gtest.h>

#include "pal/error.h"
#include "pal/testing/scoped_temp_dir.h"

namespace zuv::fs {
namespace {

using Lines = std::vector<std::string>;

TEST(TextFileReaderTest, GrepMatchesLinesAsIsOrIgnoringCase) {
  testing::ScopedTempDir dir;
  dir.writeFile("config", "CONFIG_A=y\n# config_b is not set\n\nCONFIG_C=m\nlast CONFIG");
  TextFileReader reader(dir / "config");
  // Case-sensitive, the blank line, the comment and "last CONFIG" (no underscore) drop out,
  // leaving two.
  EXPECT_EQ(reader.grep("CONFIG_", true), (Lines{"CONFIG_A=y", "CONFIG_C=m"}));
  // Every call reads the file again from its start.
  EXPECT_EQ(reader.grep("config", false),
            (Lines{"CONFIG_A=y", "# config_b is not set", "CONFIG_C=m", "last CONFIG"}));
  // lines() returns what the last grep kept, without reading the file again.
  EXPECT_EQ(reader.lines().size(), 4u);
  // An empty needle is found in every line, the blank one and the unterminated last one included,
  // which makes five.
  EXPECT_EQ(reader.grep("", true).size(), 5u);  // the empty line too
  EXPECT_TRUE(reader.grep("absent", false).empty());
}

TEST(TextFileReaderTest, Failures) {
  testing::ScopedTempDir dir;
  // A default-constructed reader has no open file, so grep is refused before any read.
  TextFileReader reader;
  try {
    reader.grep("x", true);
    FAIL() << "no exception";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "Usage error: no open file");
  }
  try {
    // The missing path surfaces as NoSuchFileError, with the path as its location.
    reader.open(dir / "missing");
    FAIL() << "no exception";
  } catch (const NoSuchFileError& e) {
    EXPECT_EQ(e.location(), dir / "missing");
  }
}

}  // namespace
}  // namespace zuv::fs
