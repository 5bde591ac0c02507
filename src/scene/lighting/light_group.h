#pragma once

#include <cstdint>

namespace wrn::scene {

// Which lighting group lights an instance: 0 objects, 1 Zora, 2 windows and doors (lit through the portals).
using LightGroup = std::uint8_t;

} // namespace wrn::scene
