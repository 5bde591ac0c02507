/*
 * Chooses the draws of terrain passes and imposter records as plain values, with no state kept
 * between calls. The steps imposterSteps picks carry the threshold, mode and alpha that
 * imposterValues later packs into a fragment block.
 */
#include "render/plan/terrain_draws.h"

namespace wrn::render {

TerrainBlock terrainPassBlock(const TerrainBlock& block, float tiles, bool mirrored) {
    TerrainBlock drawn = block;
    if (tiles > 0) drawn[1] = tiles;
    drawn[9] = mirrored ? 1.0f : 0.0f;
    return drawn;
}

ImposterSteps imposterSteps(std::uint8_t kind, bool hasLightMap, float lotAlpha) {
    ImposterSteps out;
    // Appends at count without a bounds check; kind 0 with a light map fills both places.
    auto add = [&out](ImposterStep step) { out.steps[static_cast<std::size_t>(out.count++)] = step; };
    const bool faded = lotAlpha < 1;
    switch (kind) {
    case 0:
        if (hasLightMap) add({0, ImposterSampler::Repeating, 0, 0, 1, true});
        add({1, ImposterSampler::Road, 0, 1, 1, false});
        break;
    case 1:
        // A lot alpha below 1 changes the mode, 2 to 4 here and 3 to 5 for kind 3, while kind 2
        // stays at 2.
        add({faded ? 4 : 2, ImposterSampler::NearestRepeating, 64.0f / 255, 1, lotAlpha, false});
        break;
    case 2:
        add({2, ImposterSampler::NearestRepeating, 127.0f / 255, 1, lotAlpha, false});
        break;
    case 3:
        add({faded ? 5 : 3, ImposterSampler::Road, -1, 2, lotAlpha, false});
        break;
    default:
        break;
    }
    return out;
}

std::array<float, 12> imposterValues(const std::array<float, 3>& partValues, const ImposterStep& step,
                                     const std::array<float, 3>& light) {
    return {partValues[0],
            partValues[1],
            partValues[2],
            step.threshold,
            step.shaderMode,
            light[0],
            light[1],
            light[2],
            step.alpha,
            0,
            0,
            0};
}

} // namespace wrn::render
