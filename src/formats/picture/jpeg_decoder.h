#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <optional>
#include <span>

namespace wrn::jpeg {

// Baseline (Huffman, 8-bit, sequential) JPEG with one or three components, sampling factors 1 or 2 and
// restart intervals; anything else is refused so that the caller can hand it to a fuller decoder. Damage
// inside the entropy data decodes as zeros instead of refusing. Alpha is 255.
std::optional<tga::Pixels> decode(std::span<const std::uint8_t> bytes, std::uint32_t maxSide);

} // namespace wrn::jpeg
