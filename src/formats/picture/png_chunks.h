#pragma once

#include <cstdint>
#include <span>

namespace wrn::png {

// Whether a PNG may be handed to stb_image, which grows its buffer to the length an IDAT chunk claims before it
// reads the chunk: every chunk up to IEND lies inside the file, IEND's own checksum aside (stb never reads it).
bool chunksLieInside(std::span<const std::uint8_t> bytes);

} // namespace wrn::png
