// fuzz_support.cpp - findings, input splitting and the fixture directory.
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zuv::fuzz {

// Supplies what the harnesses share: the finding report, an input splitter and a fixture directory
// per process. check prints the message, flushes standard error so the message is not lost when
// abort() ends the process, then aborts. split cuts at most limit - 1 times, so the last piece
// keeps the rest. The fixture directory is made by mkdtemp on the first path(), write() or
// remove() call, and removed with all it holds when statics are destroyed at a normal exit.
void check(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  abort();
}

std::vector<std::string> split(std::string_view input, char separator, std::size_t limit) {
  std::vector<std::string> parts;
  // With limit 2 and input "a\0b\0c" the loop runs once, giving "a" and then "b\0c"; with limit 0
  // or 1 it never runs, and an empty input still yields one empty piece.
  while (parts.size() + 1 < limit) {
    const std::size_t end = input.find(separator);
    if (end == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  parts.emplace_back(input);
  return parts;
}

namespace {
struct Root {
  Root() {
    std::string pattern = "/tmp/zuv_fuzz.XXXXXX";
    // mkdtemp fills in the X's in place, so pattern names the new directory afterwards.
    check(::mkdtemp(pattern.data()) != nullptr, "cannot make the fixture directory");
    path = pattern + "/";
  }
  ~Root() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

Root& root() {
  static Root instance;
  return instance;
}
}  // namespace

const std::string& FixtureRoot::path() { return root().path; }

void FixtureRoot::write(const std::string& relative, std::string_view content) {
  const std::filesystem::path file = path() + relative;
  std::error_code error;
  // The error is ignored here: if a directory cannot be made, the stream below fails and check
  // reports it.
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  check(static_cast<bool>(out), "cannot write the fixture file " + file.string());
}

void FixtureRoot::remove(const std::string& relative) {
  std::error_code ignored;
  // Errors are ignored, so removing a tree that is not there is harmless; harnesses use this to
  // clear old fixtures.
  std::filesystem::remove_all(path() + relative, ignored);
}

}  // namespace zuv::fuzz
