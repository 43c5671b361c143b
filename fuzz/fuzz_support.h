// fuzz_support.h - what the fuzz harnesses share.
//
// Each harness is one LLVMFuzzerTestOneInput. Built with clang and
// -fsanitize=fuzzer it is a libFuzzer program; otherwise corpus_main.cpp
// feeds it the files of its seed corpus, so every build runs the seeds. A
// harness reports a finding through check(), which aborts: libFuzzer then
// keeps the input, the corpus runner names the file. Fixture set-up failures
// abort as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zuv::fuzz {

/// Ends the run as a finding when `holds` is false: `what` on standard error, then abort().
void check(bool holds, const std::string& what);

/// The input as text, NUL bytes included.
inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// The pieces of `input` between `separator`s, at most `limit` (the last
/// takes the rest); always at least one.
std::vector<std::string> split(std::string_view input, char separator, std::size_t limit);

/// A directory of its own below /tmp for the files a reader under test reads;
/// removed when the process ends.
class FixtureRoot {
 public:
  /// The directory, with a trailing '/'.
  static const std::string& path();
  /// Writes `content` to `relative` below it, making the directories on the way.
  static void write(const std::string& relative, std::string_view content);
  /// Removes `relative` below it (a file, or a directory with all it holds).
  static void remove(const std::string& relative);
};

}  // namespace zuv::fuzz
