#pragma once

#include "scene/nhood/painted_terrain.h"

#include <array>
#include <functional>

namespace wrn::scene {

// The neighborhood's ground as effects meet it: a copy of the painted terrain's grid shared by both functions, so
// the record can be copied and outlives the terrain it came from. An empty one has zero extent and no functions.
struct EffectTerrain {
    std::array<float, 2> extent{}; // the ground covers x in [0, extent[0]] and y in [0, extent[1]]
    float seaLevel = 0;
    std::function<float(float x, float y)> height{};
    std::function<std::array<float, 3>(float x, float y)> normal{}; // unit length
};

// Empty when the terrain has fewer than 2 vertices a side, no positive cell size or too few heights or normals.
EffectTerrain effectTerrain(const PaintedTerrain& terrain);

} // namespace wrn::scene
