#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::reia {

// A menu video: a RIFF "Reia" file of 32 x 32 blocks, each frame run-length deltas on the one before.
// The frames point into the bytes given to `parse`, which must outlive the video.
struct Video {
    std::uint32_t width = 0; // 0 when the file has no usable head chunk
    std::uint32_t height = 0;
    std::uint32_t rateNumerator = 0; // frames per second = rateNumerator / rateDenominator
    std::uint32_t rateDenominator = 1;
    std::vector<std::span<const std::uint8_t>> frames;
};

// Never fails: anything that isn't a REIA file gives a video without frames.
Video parse(std::span<const std::uint8_t> bytes);

// Applies frame `index` on top of `pixels` (cleared to opaque black first when its size differs). False when
// the frame is damaged or doesn't use its bytes exactly; a refused frame may have changed some pixels.
bool decodeFrame(const Video& video, std::size_t index, tga::Pixels& pixels);

} // namespace wrn::reia
