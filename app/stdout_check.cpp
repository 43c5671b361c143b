// stdout_check.cpp - the check of standard output at exit.
#include "app/stdout_check.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "pal/text_domains.h"

namespace zuv {

namespace {
int notedCode = 0;

void checkStandardOutput() {
  // The first failing write sets errno: the stream's flush, or the C
  // library's behind it.
  errno = 0;
  std::cout.flush();
  int error = errno;
  const bool flushed = std::fflush(stdout) == 0;
  if (error == 0) error = errno;
  if (flushed && !std::cout.fail() && !std::ferror(stdout)) return;
  if (notedCode != 0) return;
  std::string text = palText("Error writing to standard output");
  if (error != 0) text += std::string(": ") + ::strerror(error);
  text += "\n";
  // Past the streams, which may share the failing descriptor's fate.
  const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
  ::_exit(2);
}
}  // namespace

void watchStandardOutput() {
  static const bool registered = std::atexit(checkStandardOutput) == 0;
  (void)registered;
}

void noteExitCode(int code) { notedCode = code; }

}  // namespace zuv
