#pragma once

#include <span>

namespace wrn::ui {

// Noto Sans, compiled into the program, for the windows drawn before (or without) a game install's fonts: the
// launcher and the crash dialog's progress window. The bytes live as long as the program.
std::span<const unsigned char> notoSansRegular();
std::span<const unsigned char> notoSansSemiBold();

} // namespace wrn::ui
