#pragma once

#include "scene/model/transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::effects {
struct File;
} // namespace wrn::effects

namespace wrn::scene {

struct PaintedTerrain;
struct SceneBuilder;
struct EmitterPlace;
class EffectPlayer;

// The scene instances made in advance for the models effects may show, since a built scene gains no instances:
// per lower-cased model name as the effects write it, in the order they were made.
struct EffectModels {
    static constexpr std::size_t kMostInstances = 1024; // per model

    // One reserved instance in one frame.
    struct Placed {
        std::size_t instance = 0;
        bool shown = false;
        Transform place{};                            // identity when not shown; the place's scale is not applied
        std::optional<std::array<float, 4>> colour{}; // RGBA; none when all four are about 1, and when not shown
    };

    std::map<std::string, std::vector<std::size_t>> instances{};

    // Places the instances for every model the named effect may show; the number placed.
    std::size_t reserve(SceneBuilder& builder, const effects::File& file, const std::string& effectName);
    // Replaces `out` with one record per reserved instance: those the running model parts show, then the rest.
    void place(const EffectPlayer* player, std::vector<Placed>& out) const;
};

// How many of each model (by name as written, at most 64) an effect may show at once, at effects level 3 and
// whatever its detail and state.
using ModelCounts = std::map<std::string, std::uint32_t>;
ModelCounts modelCounts(const effects::File& file, std::string_view effectName);

// The rotation of the place's turn as a unit quaternion (x, y, z, w); the identity when it has none.
std::array<float, 4> modelTurn(const EmitterPlace& place);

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
