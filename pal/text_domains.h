// text_domains.h - the gettext text domains of the components, their binding
// and the one way to translate.
//
// Every user-visible text is an English message key translated at the point
// of output in the domain of the component that owns it, through the helper
// named after that domain. A translation whose printf conversions differ from
// its key's is never returned (see translated()), so a planted or damaged
// catalogue cannot reach printf with the wrong arguments.
// bindTextDomain() throws OsError when textdomain() fails; nothing else throws.
#pragma once

#include <set>
#include <string>

namespace zuv::domain {
inline constexpr const char* kInstaller = "installer";
inline constexpr const char* kTclap = "tclap";
inline constexpr const char* kPal = "zuvpal";
inline constexpr const char* kAux = "zuvaux";
inline constexpr const char* kTuxinfo = "tuxinfo";
}  // namespace zuv::domain

namespace zuv {

/// The directory with the message catalogues; empty when none was found.
const std::string& translationsDir();
/// Sets the directory that bindTextDomain() binds to; the domains in
/// `refused` have a catalogue there that must not be used.
void setTranslationsDir(const std::string& dir, std::set<std::string> refused = {});

/// Binds `domain` to translationsDir() and, with `makeCurrent`, makes it
/// gettext's current domain. Refuses a directory that is empty or relative
/// (gettext would then search the working directory), and a refused domain:
/// binds it to no catalogue and returns false. A failing textdomain() throws
/// OsError.
bool bindTextDomain(const char* domain, bool makeCurrent = false);

/// The translation of `key` in `domain`, or `key` itself when the
/// translation's printf conversions differ from the key's (count, order,
/// argument types, numbered %m included) or contain %n, or when it holds a
/// control character other than line feed and tab.
const char* translated(const char* domain, const char* key) __attribute__((format_arg(2)));

/// Whether `translation` may stand in for `key` as a printf format.
bool sameConversions(const char* key, const char* translation);

inline const char* installerText(const char* key) __attribute__((format_arg(1)));
inline const char* installerText(const char* key) { return translated(domain::kInstaller, key); }
inline const char* tclapText(const char* key) __attribute__((format_arg(1)));
inline const char* tclapText(const char* key) { return translated(domain::kTclap, key); }
inline const char* palText(const char* key) __attribute__((format_arg(1)));
inline const char* palText(const char* key) { return translated(domain::kPal, key); }
inline const char* auxText(const char* key) __attribute__((format_arg(1)));
inline const char* auxText(const char* key) { return translated(domain::kAux, key); }
inline const char* tuxinfoText(const char* key) __attribute__((format_arg(1)));
inline const char* tuxinfoText(const char* key) { return translated(domain::kTuxinfo, key); }

}  // namespace zuv
