// style_scope.cpp - the scope object and the four process-wide styles.
#include "app/console/style_scope.h"

#include <iostream>

namespace zuv {

StyleScope::StyleScope(const TextStyle& style, std::ostream& stream) : style_(style), stream_(&stream) {
  *stream_ << style_;
}

StyleScope::StyleScope(const StyleScope& other) : StyleScope(other.style_, *other.stream_) {}

StyleScope::StyleScope(const StyleScope& other, std::ostream& stream) : StyleScope(other.style_, stream) {}

StyleScope::~StyleScope() {
  try {
    *stream_ << TextAttributes{TextAttributes::kReset, true, style_.force};
  } catch (...) {
    // Only a stream with exceptions switched on throws here; the stream that
    // failed is the one a report would go to, so there is nowhere to say it.
  }
}

struct ProcessWideStyles {
  static constexpr StyleScope::ProcessWideKey kKey{};
};

// Destroyed at exit, when each writes its reset sequence to a stream that has
// colours on, so that the terminal is left without colour.
constinit const StyleScope successStyle{TextStyle{.foreground = 2}, std::cout, ProcessWideStyles::kKey};
constinit const StyleScope errorStyle{TextStyle{.foreground = 1, .foregroundBright = true}, std::cerr,
                                      ProcessWideStyles::kKey};
constinit const StyleScope warningStyle{TextStyle{.foreground = 3}, std::cerr, ProcessWideStyles::kKey};
constinit const StyleScope detailStyle{TextStyle{.foreground = 6}, std::cout, ProcessWideStyles::kKey};

}  // namespace zuv
