#pragma once

#include "scene/imposter/imposter_reading.h"
#include "scene/model/instance.h"
#include "scene/model/scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Planning a lot's imposter rebake: the orthographic shots, one per picture area the imposter's geometry uses,
// what each shot draws, and the lot scene's ground kept only where the imposter's terrain needs it.
namespace wrn::scene {

// One camera of a rebake. Lot units: one unit a tile, z up; the terrain and roof pages span (0, 0) to (64, 64).
struct ImposterShot {
    // Not LotImposter::Kind's numbering.
    enum Layer : std::uint8_t { terrain = 0, roofs = 1, slices = 2, walls = 3 };

    std::uint8_t layer = terrain;
    std::string page{};          // "terrain", "roofs", or the page of the part it was made from
    std::array<float, 4> area{}; // smallest u, smallest v, largest u, largest v of the page, 0 to 1
    std::array<float, 3> eye{};  // looks from eye toward target with up upward
    std::array<float, 3> target{};
    std::array<float, 3> up{};
    float left = 0; // the orthographic view volume's sides
    float right = 0;
    float bottom = 0;
    float top = 0;
    float near = 0; // distances of the near and far planes from the eye
    float far = 0;
};

// The distinct heights of the slice parts' vertices, ascending; of heights within 0.001 of each other the first
// met stands for them. Heights that aren't finite are left out, so the sort stays ordered.
std::vector<float> imposterSliceHeights(const LotImposter& imposter);

// The terrain shot, the roof shot, then one shot per plane of wall and slice triangles that share a page and an
// affine page map. `sliceHeights` (ascending) bound how far each slice shot sees up and down. A triangle whose
// page map is degenerate or whose corners aren't finite makes no plane.
std::vector<ImposterShot> imposterShots(const LotImposter& imposter, std::span<const float> sliceHeights);

// Whether a shot of `layer` over storey `level` draws the instance.
bool inImposterLayer(const Instance& instance, ImposterShot::Layer layer, int level);

// Takes the lot's own ground (primitives of a lot-ground material) out of the terrain-level meshes.
void prepareImposterScene(Scene& scene);

// Puts before the first lot-ground primitive that covers an accepted tile a copy of it holding only the triangles
// over accepted tiles, with a copy of its material no longer marked as lot ground, so prepareImposterScene keeps
// that ground. `accept(x, y)` answers for the tile whose corner is (x, y). Nothing changes when no tile is accepted.
void keepImposterCanvas(Scene& scene, const std::function<bool(int, int)>& accept);

} // namespace wrn::scene
