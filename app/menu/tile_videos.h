#pragma once

#include "formats/picture/pixels.h"
#include "formats/picture/reia.h"

#include <cstdint>
#include <span>

namespace app {

// One menu tile's looping picture: the parsed video, the picture decoded so far and the frame it shows. The
// video's frames point into the file's bytes, which the caller keeps for as long as the video plays.
struct TileVideo {
    wrn::reia::Video video{};
    wrn::tga::Pixels picture{};
    std::uint64_t frame = 0;
    std::int32_t window = -1; // the tile's picture window, -1 while the tile shows nothing
};

// No frames, no picture, frame 0, no window.
void resetVideo(TileVideo& tile);

// Parses the file and decodes frame 0 into the picture; false, with no frames kept, when the bytes are no video or
// its first frame doesn't decode.
bool startVideo(TileVideo& tile, std::span<const std::uint8_t> file);

// Brings the picture to the frame due `seconds` after the page was shown; true when the picture changed. A frame
// that doesn't decode stops the video for good, with a warning.
bool stepVideo(TileVideo& tile, double seconds);

} // namespace app
