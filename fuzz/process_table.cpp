// process_table.cpp - the process table and the descendants walk, on a fixture /proc.
//
// Input: up to eight status files separated by NUL bytes; the n-th becomes
// the status of pid n + 1.
#include <algorithm>
#include <set>

#include "fuzz/fuzz_support.h"
#include "pal/error.h"
#include "pal/proc/process_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zuv::fuzz::FixtureRoot;
  FixtureRoot::remove("proc");
  const std::vector<std::string> files = zuv::fuzz::split(zuv::fuzz::text(data, size), '\0', 8);
  for (std::size_t i = 0; i < files.size(); ++i)
    FixtureRoot::write("proc/" + std::to_string(i + 1) + "/status", files[i]);
  const std::string proc = FixtureRoot::path() + "proc";
  try {
    const auto table = zuv::proc::detail::processTableAt(proc);
    for (const auto& [pid, name] : table)
      zuv::fuzz::check(pid >= 1 && static_cast<std::size_t>(pid) <= files.size(), "a pid that has no status file");
    for (pid_t ancestor : {0, 1, 2}) {
      const std::vector<pid_t> found = zuv::proc::detail::descendantsAt(proc, ancestor);
      const std::set<pid_t> distinct(found.begin(), found.end());
      zuv::fuzz::check(distinct.size() == found.size(), "a descendant is listed twice");
      zuv::fuzz::check(!distinct.count(ancestor), "a process is its own descendant");
      zuv::fuzz::check(found.size() <= files.size(), "more descendants than processes");
    }
  } catch (const zuv::Exception&) {
    zuv::fuzz::check(false, "the fixture /proc could not be read");
  }
  return 0;
}
