// image_span_test.cpp - finding linked data in the executable file.
#include "pal/fs/image_span.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace zuv::fs {
namespace {

// Initialised data lies in the file; zero-initialised data does not.
extern const unsigned char kLinked[];
// Initialised const data, with 49 non-zero leading bytes and zeros after them, which the tests
// expect to find inside a loaded segment's file bytes.
alignas(64) const unsigned char kLinked[20000] = {
#define ZUV_SIXTEEN 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16
    ZUV_SIXTEEN, ZUV_SIXTEEN, ZUV_SIXTEEN, 42};
// Zero-initialised, so the test below expects it to lie past its segment's file-backed part.
unsigned char zeroed[8192];

// Reads up to `size` bytes from the span's offset and stops at end of file or an error. A returned
// string shorter than `size` therefore shows a short read, and the comparison with the memory
// bytes fails.
std::string readSpan(const ImageSpan& span, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(span.file.fd(), bytes.data() + done, size - done,
                              span.offset + static_cast<int64_t>(done));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

TEST(ImageSpanTest, LinkedDataIsFoundInTheExecutable) {
  const auto span = findImageSpan(kLinked, sizeof kLinked);
  ASSERT_TRUE(span.has_value());
  EXPECT_TRUE(readSpan(*span, sizeof kLinked) ==
              std::string(reinterpret_cast<const char*>(kLinked), sizeof kLinked));

  const auto inner = findImageSpan(kLinked + 17, 100);
  ASSERT_TRUE(inner.has_value());
  // Both ranges lie in one segment, where file offsets grow with addresses, so 17 bytes further in
  // memory is 17 bytes further in the file.
  EXPECT_EQ(inner->offset, span->offset + 17);
  // A zero size passes every bounds check and the edge comparison compares nothing.
  EXPECT_TRUE(findImageSpan(kLinked, 0).has_value());
}

TEST(ImageSpanTest, MemoryOutsideTheFileIsNotFound) {
  const auto heap = std::make_unique<unsigned char[]>(4096);
  // Heap and stack memory lie in no PT_LOAD segment of the executable.
  EXPECT_FALSE(findImageSpan(heap.get(), 4096).has_value());
  unsigned char stack[64] = {};
  EXPECT_FALSE(findImageSpan(stack, sizeof stack).has_value());
  EXPECT_FALSE(findImageSpan(zeroed, sizeof zeroed).has_value()) << "zero-initialised data has no file bytes";
  // A range that runs past the end of its segment's file bytes.
  EXPECT_FALSE(findImageSpan(kLinked, std::size_t{1} << 40).has_value());
}

}  // namespace
}  // namespace zuv::fs
