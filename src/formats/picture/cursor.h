#pragma once

#include "formats/picture/pixels.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wrn::cursor {

struct Cursor {
    tga::Pixels pixels;
    std::uint32_t hotX = 0; // inside the picture
    std::uint32_t hotY = 0;
};

struct AnimatedCursor {
    struct Step {
        std::uint32_t frame = 0;   // index into frames
        std::uint32_t jiffies = 1; // how long the step shows, in 1/60 s; at least 1
    };
    std::vector<Cursor> frames; // at most 128
    std::vector<Step> steps;    // at most 1024
};

// A Windows .cur file: its first image, colour and AND mask. ICO files are refused.
std::optional<Cursor> decode(std::span<const std::uint8_t> bytes);

// A Windows .ani file (RIFF "ACON").
std::optional<AnimatedCursor> decodeAnimated(std::span<const std::uint8_t> bytes);

// Which step of an animated cursor shows at a given time.
struct CursorPlayback {
    std::size_t stepIndex = 0;    // the step shown now
    std::optional<double> endsAt; // seconds; empty before the first call

    void restart();
    std::size_t step(const std::vector<AnimatedCursor::Step>& steps, double now);
};

} // namespace wrn::cursor
