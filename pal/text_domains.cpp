// text_domains.cpp - text-domain binding and translation with a format check.
#include "pal/text_domains.h"

#include <libintl.h>
#include <string.h>

#include <map>
#include <optional>

#include "pal/errno_map.h"

namespace zuv {

namespace {
std::string& translations() {
  static std::string dir;
  return dir;
}

std::set<std::string>& refusedDomains() {
  static std::set<std::string> refused;
  return refused;
}

// Escape sequences in a catalogue could rewrite what the terminal shows.
bool hasControlCharacters(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if ((*p < 0x20 && *p != '\n' && *p != '\t') || *p == 0x7f) return true;
  return false;
}

/// Argument number (from 1) -> the kind of value printf reads for it.
using Conversions = std::map<int, std::string>;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int readNumber(const char*& p) {
  int value = 0;
  while (isDigit(*p) && value < 10000) value = value * 10 + (*p++ - '0');
  return value;
}

/// Reads "n$" at `p` when it is there; 0 otherwise (p unchanged).
int readPosition(const char*& p) {
  const char* start = p;
  if (!isDigit(*p)) return 0;
  const int position = readNumber(p);
  if (*p != '$' || position == 0) {
    p = start;
    return 0;
  }
  ++p;
  return position;
}

std::string readLength(const char*& p) {
  for (const char* length : {"hh", "ll", "h", "l", "L", "q", "j", "z", "Z", "t"}) {
    const std::size_t size = strlen(length);
    if (strncmp(p, length, size) == 0) {
      p += size;
      if (strcmp(length, "q") == 0) return "ll";
      if (strcmp(length, "Z") == 0) return "z";
      return length;
    }
  }
  return "";
}

/// The kind of argument a conversion character reads; empty for an unknown or
/// forbidden one (%n writes through its argument).
std::string valueKind(char conversion) {
  switch (conversion) {
    case 'd': case 'i': return "d";
    case 'o': case 'u': case 'x': case 'X': return "u";
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': return "f";
    case 'c': return "c";
    case 's': return "s";
    case 'C': return "lc";
    case 'S': return "ls";
    case 'p': return "p";
    default: return "";
  }
}

/// The arguments that `format` reads, or nothing when it is malformed, mixes
/// numbered and unnumbered arguments, reads one argument as two kinds or
/// contains %n.
std::optional<Conversions> conversionsOf(const char* format) {
  Conversions found;
  int next = 0;
  bool numbered = false;
  bool unnumbered = false;
  auto record = [&](int position, const std::string& kind) {
    if (position == 0) {
      unnumbered = true;
      position = ++next;
    } else {
      numbered = true;
    }
    auto [it, inserted] = found.emplace(position, kind);
    return inserted || it->second == kind;
  };
  for (const char* p = strchr(format, '%'); p; p = strchr(p, '%')) {
    ++p;
    if (*p == '%') {
      ++p;
      continue;
    }
    const int position = readPosition(p);
    while (*p && strchr("-+ #0'I", *p)) ++p;
    // Width and precision given as '*' read an int argument of their own.
    for (bool precision : {false, true}) {
      if (precision) {
        if (*p != '.') break;
        ++p;
      }
      if (*p == '*') {
        ++p;
        if (!record(readPosition(p), "d")) return std::nullopt;
      } else {
        readNumber(p);
      }
    }
    const std::string length = readLength(p);
    if (*p == 'm' && length.empty()) {
      ++p;  // the text of errno: reads no argument, but a numbered one names a position
      if (position != 0 && !record(position, "m")) return std::nullopt;
      continue;
    }
    const std::string kind = *p ? valueKind(*p) : std::string();
    if (kind.empty()) return std::nullopt;
    ++p;
    if (!record(position, length + kind)) return std::nullopt;
  }
  if (numbered && unnumbered) return std::nullopt;
  return found;
}
}  // namespace

const std::string& translationsDir() { return translations(); }

void setTranslationsDir(const std::string& dir, std::set<std::string> refused) {
  translations() = dir;
  refusedDomains() = std::move(refused);
}

bool bindTextDomain(const char* domain, bool makeCurrent) {
  const std::string& dir = translations();
  if (refusedDomains().count(domain)) {
    // Below a file no catalogue is ever found: the keys are shown.
    bindtextdomain(domain, "/dev/null");
    return false;
  }
  if (dir.empty() || dir.front() != '/') return false;
  bindtextdomain(domain, dir.c_str());
  if (makeCurrent && !textdomain(domain)) throwErrno();
  return true;
}

bool sameConversions(const char* key, const char* translation) {
  const std::optional<Conversions> expected = conversionsOf(key);
  const std::optional<Conversions> offered = conversionsOf(translation);
  return expected && offered && *expected == *offered;
}

const char* translated(const char* domain, const char* key) {
  const char* translation = dgettext(domain, key);
  if (translation == key) return key;
  if (hasControlCharacters(translation)) return key;
  if (!strchr(key, '%') && !strchr(translation, '%')) return translation;
  return sameConversions(key, translation) ? translation : key;
}

}  // namespace zuv
