// global_config.cpp - the reader of the global product configuration file,
// against libconfig reading the same text by itself.
//
// Input: the file's content. The reader must never let libconfig follow an
// include, leak, or judge a text otherwise than libconfig alone does (apart
// from what it refuses on purpose: includes, NUL bytes, unterminated strings).
#include <libconfig.h++>

#include "fuzz/fuzz_support.h"
#include "pal/error.h"
#include "product/config_guard.h"
#include "product/global_config.h"
#include "product/product_identity.h"

namespace {

using zuv::fuzz::check;

/// "<line> - <text>" of libconfig's verdict on `text` alone; empty when it reads it.
std::string libconfigVerdict(const std::string& text) {
  libconfig::Config document;
  try {
    document.readString(text);
  } catch (const libconfig::ParseException& e) {
    // readString has no file: a file name means it followed an include.
    if (e.getFile()) check(false, std::string("libconfig read the file ") + e.getFile());
    return std::to_string(e.getLine()) + " - " + (e.getError() ? e.getError() : "");
  }
  return "";
}

/// The same from our reader, which names the path in front.
std::string readerVerdict(const std::string& path) {
  libconfig::Config document;
  try {
    check(zuv::readGlobalConfig(document), "the fixture file could not be read");
  } catch (const zuv::ConfigError& e) {
    const std::string text = e.what();
    const std::string located = path + ":";
    const std::size_t at = text.rfind(located);
    check(at != std::string::npos, "the error does not name the file: " + text);
    return text.substr(at + located.size());
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = zuv::fuzz::text(data, size);
  zuv::fuzz::FixtureRoot::write("zuv.info", text);
  const std::string path = zuv::fuzz::FixtureRoot::path() + "zuv.info";
  zuv::setGlobalConfigPath(path);

  const std::string ours = readerVerdict(path);
  try {
    zuv::ProductIdentity identity("kvr");  // loads its group, as the installer does
  } catch (const zuv::ConfigError&) {
    check(!ours.empty(), "loading threw where reading did not");
  }

  const zuv::ConfigHazard hazard = zuv::findConfigHazard(text);
  if (hazard.kind == zuv::ConfigHazard::Kind::Include || hazard.kind == zuv::ConfigHazard::Kind::NulByte) {
    check(!ours.empty(), "an include or NUL byte was read");
    return 0;
  }
  if (hazard.kind == zuv::ConfigHazard::Kind::BadString && hazard.unterminated) {
    // Refused on purpose where libconfig drops it, and reported at its start.
    check(!ours.empty(), "an unterminated string was read");
    return 0;
  }
  // libconfig would leak a misplaced string: it is given a number in its
  // place instead, which the grammar takes wherever it takes a string that
  // does not continue another. So where the guard is wrong, libconfig reads
  // on, and the verdicts differ (or what it reads later leaks).
  std::string reference = text;
  if (hazard.kind == zuv::ConfigHazard::Kind::BadString)
    reference = text.substr(0, hazard.offset) + std::string(static_cast<std::size_t>(hazard.newlines), '\n') +
                " 0 " + text.substr(hazard.end);
  const std::string theirs = libconfigVerdict(reference);
  check(ours == theirs, "verdicts differ: ours '" + ours + "', libconfig's '" + theirs + "'");
  return 0;
}
