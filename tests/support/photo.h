#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>

namespace wrn::test {

// A detailed photo-like picture: shading, edges, texture at several scales and fine noise, so that its JPEG
// entropy data is as dense as a real photograph's. The same sides and seed always give the same pixels.
tga::Pixels detailedPhoto(std::uint32_t width, std::uint32_t height, std::uint32_t seed);

} // namespace wrn::test
