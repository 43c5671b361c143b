// dev_null.cpp - the two platform handles on "/dev/null".
#include "pal/fs/dev_null.h"


#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv::fs {
namespace {

// Two function-local static Files hold read and write handles on /dev/null. openDevNull opens
// whichever handle is closed, and closeDevNull replaces both with fresh Files. The accessors throw
// UsageError until the handles are opened.
File& inHandle() {
  static File file;
  return file;
}

File& outHandle() {
  static File file;
  return file;
}

File& openHandle(File& file) {
  if (!file.isOpen()) throw UsageError(palText("The /dev/null handles are not open"));
  return file;
}

}  // namespace

void openDevNull() {
  if (!inHandle().isOpen()) inHandle().open("/dev/null", Access::Read);
  if (!outHandle().isOpen()) outHandle().open("/dev/null", Access::Write);
}

void closeDevNull() noexcept {
  inHandle() = File();
  outHandle() = File();
}

File& devNullIn() { return openHandle(inHandle()); }

File& devNullOut() { return openHandle(outHandle()); }

}  // namespace zuv::fs
