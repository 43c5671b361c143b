// paths.cpp - the path text functions and the installer's absolute path of --dir.
//
// Input: one path.
#include <unistd.h>

#include "fuzz/fuzz_support.h"
#include "installer/installer_switches.h"
#include "pal/fs/path.h"

namespace {

using zuv::fuzz::check;

// Tests the path text functions on any input. It checks that splitPath and joinPath round-trip,
// and that the cut functions return a prefix or suffix of the path. It also checks that the
// installer's absolutePath for --dir is absolute, has no "//" and maps its own result to itself.
// checkComponents and checkCuts take the raw bytes, NULs included. checkAbsolute gets the text cut
// at the first NUL. startsWith is a plain prefix test, true for an empty prefix.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

void checkComponents(const std::string& path) {
  const std::vector<std::string> components = zuv::fs::splitPath(path);
  for (const std::string& component : components)
    check(!component.empty() && component.find('/') == std::string::npos, "splitPath gave a bad component");
  // Only the component lists are compared, not the text, so "a//b" and "a/b" both pass if they
  // split alike.
  const std::string joined = zuv::fs::joinPath(components, zuv::fs::isAbsolute(path));
  check(zuv::fs::splitPath(joined) == components, "splitPath(joinPath(c)) is not c");
  check(zuv::fs::isAbsolute(joined) == zuv::fs::isAbsolute(path), "joinPath lost the leading '/'");
}

void checkCuts(const std::string& path) {
  const std::string stripped = zuv::fs::stripTrailingSlashes(path);
  check(startsWith(path, stripped), "stripTrailingSlashes is no prefix");
  // "/" is the only stripped result allowed to end in '/', because dropping that slash would empty
  // a non-empty path, which the next check forbids.
  check(stripped == "/" || stripped.empty() || stripped.back() != '/', "a trailing slash is left");
  check(path.empty() == stripped.empty(), "stripTrailingSlashes emptied a path");
  const std::string base = zuv::fs::baseName(path);
  check(base.find('/') == std::string::npos, "baseName holds a '/'");
  // The size test comes first so that path.size() - base.size() cannot wrap around.
  check(path.size() >= base.size() && path.compare(path.size() - base.size(), base.size(), base) == 0,
        "baseName is not the path's end");
  const std::string dir = zuv::fs::dirName(path);
  // A bare name has no directory part, so "." is required; with a '/' only the prefix property is
  // checked.
  if (path.find('/') == std::string::npos)
    check(dir == ".", "dirName of a bare name is not '.'");
  else
    check(startsWith(path, dir), "dirName is no prefix");
  check(startsWith(path, zuv::fs::stripComponents(path, 2)), "stripComponents is no prefix");
}

// The absolute form of --dir: absolute, without empty components, and a fixed
// point (".." is left as it is: after a symbolic link it leads elsewhere).
void checkAbsolute(const std::string& path) {
  // An empty path is skipped.
  if (path.empty()) return;
  const std::string absolute = zuv::InstallerSwitches::absolutePath(path);
  check(zuv::fs::isAbsolute(absolute), "absolutePath is not absolute: " + absolute);
  check(absolute.find("//") == std::string::npos, "absolutePath holds '//': " + absolute);
  check(zuv::InstallerSwitches::absolutePath(absolute) == absolute, "absolutePath is not a fixed point");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = zuv::fuzz::text(data, size);
  checkComponents(path);
  checkCuts(path);
  // The path is cut at the first NUL because a C string cannot carry one.
  checkAbsolute(path.substr(0, path.find('\0')));
  return 0;
}
