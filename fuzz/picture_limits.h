#pragma once

#include <cstdint>

namespace wrn::fuzz {

// The largest side the picture targets accept, as the game's own pictures (thumbnails, UI art) stay within.
inline constexpr std::uint32_t kPictureMaxSide = 1024;

} // namespace wrn::fuzz
