// corpus_main.cpp - runs a harness over files, where libFuzzer is not the engine.
//
// Arguments are files or directories (their regular files, in name order);
// arguments that begin with '-' are libFuzzer options and are ignored, so
// that one command line serves both builds. Exit code 1 when nothing was
// run: a seed corpus that went missing must not pass.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::fprintf(stderr, "Running: %s\n", file.c_str());
  // A copy of exactly its size, as libFuzzer gives it: reads past the end are seen.
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t ran = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.empty() || argument[0] == '-') continue;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(argument)) {
      for (const auto& entry : std::filesystem::directory_iterator(argument))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.emplace_back(argument);
    }
    for (const auto& file : files) {
      runFile(file);
      ++ran;
    }
  }
  std::fprintf(stderr, "Executed %zu inputs\n", ran);
  return ran == 0 ? 1 : 0;
}
