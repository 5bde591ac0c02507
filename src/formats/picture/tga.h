#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <optional>
#include <span>

namespace wrn::tga {

// Uncompressed and run-length true-colour (24/32-bit) and grey (8-bit) TGA; absent when refused.
std::optional<Pixels> decode(std::span<const std::uint8_t> bytes, std::uint32_t maxSide);

} // namespace wrn::tga
