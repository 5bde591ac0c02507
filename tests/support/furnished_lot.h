#pragma once

#include "scene/lighting/lot_lighting.h"
#include "support/lot_builder.h"

#include <cstdint>
#include <memory>

namespace wrn::test {

// A furnished 64 x 64 lot of two storeys, made from a seed: a 24 x 16 house with six rooms below and three above
// over its western half, a fence line, floor and wall patterns with colours, 40 lamps on both storeys, 16 windows
// and 4 doors, and a day state with "sun", "sky" and "fill1". The seed moves and tints the lamps.
struct FurnishedLot {
    static constexpr int kSide = 64;
    static constexpr int kHouseX0 = 20, kHouseY0 = 24, kHouseX1 = 44, kHouseY1 = 40;
    static constexpr int kUpperX1 = 32; // the upper storey covers x from kHouseX0 to here
    static constexpr std::int32_t kRoomCount = 10;

    std::unique_ptr<LotBuilder> builder; // owns the lot `inputs` points at
    scene::lotlighting::Inputs inputs;
    scene::lotlighting::Settings settings;

    // The room of a point, 0 outdoors; levels 0 and 1 only.
    static std::int16_t roomAt(int level, float x, float y);
};

FurnishedLot furnishedLot(std::uint32_t seed);

} // namespace wrn::test
