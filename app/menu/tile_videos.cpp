#include "app/menu/tile_videos.h"

#include "diag/log.h"

#include <fmt/format.h>

#include <cmath>

namespace app {
namespace {

// Decodes one frame on top of the picture; a broken one stops the video for good.
bool decode(TileVideo& tile, std::uint64_t frame) {
    if (wrn::reia::decodeFrame(tile.video, frame, tile.picture)) return true;
    wrn::diag::write(wrn::diag::Level::warning,
                     fmt::format("menu video: frame {} is broken; the video stops there", frame));
    tile.video.frames.clear();
    return false;
}

} // namespace

void resetVideo(TileVideo& tile) { tile = TileVideo{}; }

bool startVideo(TileVideo& tile, std::span<const std::uint8_t> file) {
    tile.video = wrn::reia::parse(file);
    tile.picture = {};
    tile.frame = 0;
    if (!tile.video.frames.empty() && wrn::reia::decodeFrame(tile.video, 0, tile.picture)) return true;
    tile.video.frames.clear();
    tile.picture = {};
    return false;
}

bool stepVideo(TileVideo& tile, double seconds) {
    const std::size_t count = tile.video.frames.size();
    if (count == 0) return false;
    const double frames =
        std::floor(seconds * tile.video.rateNumerator / static_cast<double>(tile.video.rateDenominator));
    // A clock before the page's start, or a rate far past any real one, counts as the first frame.
    const std::uint64_t elapsed = frames >= 0 && frames < 1.8e19 ? static_cast<std::uint64_t>(frames) : 0;
    const std::uint64_t due = elapsed % count;
    if (due == tile.frame) return false;
    if (due < tile.frame) {
        tile.picture = {};
        tile.frame = 0;
        if (!decode(tile, 0)) return true;
    }
    while (tile.frame < due && decode(tile, tile.frame + 1))
        ++tile.frame;
    return true;
}

} // namespace app
