// run_simple.cpp - fork, exec and wait in one call.
#include "pal/proc/run_simple.h"

#include "pal/fs/dev_null.h"
#include "pal/proc/child.h"

namespace zuv::proc {

ExitInfo runSimple(const std::string& program, const std::vector<std::string>& arguments,
                   unsigned nullFlags) {
  Child child;
  child.arguments().push_back(program);
  child.arguments().insert(child.arguments().end(), arguments.begin(), arguments.end());
  // Each flag bit is tested on its own, so any mix works. stdout and stderr both get the /dev/null
  // write descriptor.
  if (nullFlags & NullStdout) child.setStdoutFd(fs::devNullOut().fd());
  if (nullFlags & NullStderr) child.setStderrFd(fs::devNullOut().fd());
  if (nullFlags & NullStdin) child.setStdinFd(fs::devNullIn().fd());
  child.start(ForkChild);
  // The result is whatever wait gives once the forked child has ended.
  return child.wait();
}

}  // namespace zuv::proc
