// text_domains.h - the gettext text domains of the components.
//
// Every user-visible text is an English message key translated at the point
// of output in the domain of the component that owns it.
#pragma once

namespace zuv::domain {
inline constexpr const char* kInstaller = "installer";
inline constexpr const char* kTclap = "tclap";
inline constexpr const char* kPal = "zuvpal";
inline constexpr const char* kAux = "zuvaux";
inline constexpr const char* kTuxinfo = "tuxinfo";
}  // namespace zuv::domain
