#pragma once

#include "ui/script/window.h"

#include <string_view>
#include <vector>

namespace wrn::ui {

// The top-level windows of one UI script, in script order. Bad text throws std::runtime_error with a message
// beginning "ui script: " and returns nothing of what was read.
std::vector<Window> parse(std::string_view text);

} // namespace wrn::ui
