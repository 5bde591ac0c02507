#pragma once

#include <array>
#include <cstdint>

namespace wrn::render {

// The sixteen values of the terrain's fragment block; the first holds the paint grid side's bits.
using TerrainBlock = std::array<float, 16>;

// The block as one terrain pass draws it: the terrain-tiles option in the second value when it is above 0, and the
// tenth 1 for the mirrored pass.
TerrainBlock terrainPassBlock(const TerrainBlock& block, float tiles, bool mirrored);

enum class ImposterSampler { Repeating, Road, NearestRepeating };

// One draw of an imposter record: its pipeline, sampler and the shader's alpha threshold and mode.
struct ImposterStep {
    int mode = 0;
    ImposterSampler sampler = ImposterSampler::Repeating;
    float threshold = 0;
    float shaderMode = 0;
    float alpha = 1;
    bool lightMap = false; // draws the record's light-map picture rather than its colour one
};

// What one record draws, in order: ground parts their light map first, then their picture; others one draw by
// kind at the lot's alpha; other kinds nothing.
struct ImposterSteps {
    std::array<ImposterStep, 2> steps{};
    int count = 0;
};
ImposterSteps imposterSteps(std::uint8_t kind, bool hasLightMap, float lotAlpha);

// The 48-byte fragment block of one imposter draw.
std::array<float, 12> imposterValues(const std::array<float, 3>& partValues, const ImposterStep& step,
                                     const std::array<float, 3>& light);

} // namespace wrn::render
