// language.h - locale, translations directory and text domains.
//
// All texts are English message keys translated with gettext. The frame picks
// the locale once, finds the directory with the message catalogues and binds
// the components' text domains to it. Throws OsError where stated.
#pragma once

#include <string>

namespace zuv {

/// Sets the locale for language value `language` (0 en_US, 1 de_DE, 2 fr_FR,
/// 3 de_AT, 4 from the environment and not exported, 5+ from the environment),
/// finds the translations directory and binds domain "zuvpal" when there is one.
void initLanguage(unsigned language);

/// ZUV_I18N_DIR when set (an empty value gives ""), else the first "<dir>/i18n"
/// directory above the executable `exe` (the root itself is never tried), else "".
std::string findTranslationsDir(const std::string& exe);

/// The directory with the message catalogues; empty when none was found.
const std::string& translationsDir();

/// Remembers `name` as the current domain; when there is a translations
/// directory, binds `name` to it and makes it gettext's current domain.
/// A failing textdomain() throws OsError.
void useTextDomain(const std::string& name);

/// The domain most recently passed to useTextDomain().
const std::string& currentTextDomain();

/// Binds `name` to the translations directory without making it current;
/// nothing happens when there is no translations directory.
void bindTextDomain(const char* name);

}  // namespace zuv
