// tar_probe.cpp - asking tar for its warning keywords.
#include "installer/tar_probe.h"

#include <sstream>
#include <string>

namespace zuv {

bool tarKnowsTimestampWarning(ToolRunner& runner, ToolCommand tar) {
  tar.arguments.push_back("--warning=no-xxx");
  // Errors are merged into the pipe, where a tar that knows --warning lists its keywords.
  tar.streams = proc::StdinNull | proc::StdoutPipe | proc::StderrPipe | proc::StderrToStdout;
  proc::PipedChild& child = runner.start(tar);
  std::string output;
  char buffer[4096];
  while (const std::size_t count = child.read(buffer, sizeof buffer, false, true)) output.append(buffer, count);
  // The exit status is ignored: the unknown keyword makes tar fail, yet only the listing counts.
  child.wait();
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("timestamp") != std::string::npos) return true;
  return false;
}

}  // namespace zuv
