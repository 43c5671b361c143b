// language.h - locale choice and the lookup of the message catalogues.
//
// All texts are English message keys translated with gettext. The frame picks
// the locale once and finds the directory with the message catalogues; the
// binding of the components' text domains is in pal/text_domains.h.
// Nothing here throws but std::bad_alloc.
#pragma once

#include <string>

namespace zuv {

/// The locale a program asks for at start-up.
enum class Language : unsigned {
  English = 0,         ///< en_US.utf8, exported as LC_ALL
  German = 1,          ///< de_DE.utf8, exported as LC_ALL
  French = 2,          ///< fr_FR.utf8, exported as LC_ALL
  AustrianGerman = 3,  ///< de_AT.utf8, exported as LC_ALL
  FromEnvironment = 4, ///< from LC_ALL/LANG, not exported (the installer's choice)
  FromEnvironmentExported = 5,  ///< from LC_ALL/LANG, exported as LC_ALL
};

/// Sets the locale for `language`, finds the translations directory
/// (setTranslationsDir) and binds domain "zuvpal" when there is one.
void initLanguage(Language language);

/// Makes `dir` the translations directory when its catalogues may be used:
/// damaged catalogues are refused domain by domain, and a process running as
/// root uses only a directory that no one but root can change (nor any
/// directory above it). Returns false, leaving no directory set, otherwise.
bool adoptTranslationsDir(const std::string& dir);

/// ZUV_I18N_DIR when set (an empty value gives ""), else the first "<dir>/i18n"
/// directory above the executable `exe` (the root itself is never tried), else "".
std::string findTranslationsDir(const std::string& exe);

}  // namespace zuv
