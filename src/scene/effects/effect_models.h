#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wrn::scene {

struct PaintedTerrain;

// The scene instances made in advance for the models effects may show, per lower-cased model name in the order
// they were made. Reserving and placing them come with the effect models themselves.
struct EffectModels {
    std::map<std::string, std::vector<std::size_t>> instances{};
};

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
