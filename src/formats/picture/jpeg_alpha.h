#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <span>
#include <vector>

// The system's JPEG files keep their transparency in an extra APP0 segment: "ALFA" and the alpha plane
// packed in literal and run packets.
namespace wrn::image {

std::vector<std::uint8_t> packAlpha(std::span<const std::uint8_t> alpha);

// A quality-75 JPEG with the picture's alpha in an "ALFA" segment; empty when refused.
std::vector<std::uint8_t> encodeJpegWithAlpha(const tga::Pixels& pixels);

// Sets the alpha of a decoded JPEG from the file's first "ALFA" segment when that holds exactly one value
// per pixel; otherwise the picture is left as it is.
void applyAlphaSegment(std::span<const std::uint8_t> jpeg, tga::Pixels& pixels);

} // namespace wrn::image
