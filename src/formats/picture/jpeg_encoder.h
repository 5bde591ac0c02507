#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::jpeg {

// A baseline JFIF file (4:2:0, the standard's example Huffman tables) of quality 1..100. A non-empty `extra`
// goes unchanged into an APP0 segment right after the JFIF one. Empty when refused.
std::vector<std::uint8_t> encode(const tga::Pixels& pixels, int quality, std::span<const std::uint8_t> extra);

} // namespace wrn::jpeg
