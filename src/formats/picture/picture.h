#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <optional>
#include <span>

namespace wrn::image {

// Any picture the game or the system keeps (BMP, PNG, JPEG, TGA), chosen by its first bytes, as 8-bit RGBA.
// Pictures with a side over `maxSide`, or whose header claims more than the file could hold, are refused
// before any pixel memory is reserved. A JPEG's "ALFA" segment becomes its alpha.
std::optional<tga::Pixels> decode(std::span<const std::uint8_t> bytes, std::uint32_t maxSide);

} // namespace wrn::image
