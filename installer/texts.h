// texts.h - translation of the installer's own texts.
//
// The installer's texts use the current text domain, which is "installer" in
// a run that found its catalogues.
#pragma once

#include <libintl.h>

namespace zuv {

/// The translation of `text` in the current text domain.
inline const char* tr(const char* text) { return gettext(text); }

}  // namespace zuv
