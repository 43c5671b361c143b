// title_box.h - the boxed title line that opens the installer's output. Throws nothing.
#pragma once

#include <string>

namespace zuv {

/// Three lines, centred in 80 columns (no indent when 80 are not enough):
/// a rule of hyphens, "> text <", and the rule again, without a final line break.
std::string titleBox(const std::string& text);

}  // namespace zuv
