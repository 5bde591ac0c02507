#pragma once

#include "content/lot/lot.h"
#include "content/settings/user_props.h"
#include "scene/roofs/roof_shapes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

struct Scene;

// A roof as the sun shadow sees it: the diagonal shape when there is one, else the grid.
struct ShadowRoof {
    std::optional<RoofGrid> grid{};
    std::optional<DiagonalRoof> diagonal{};
};

} // namespace wrn::scene

// The sun's shadow over a lot: the highest surface over each eighth of a tile, swept along the sun into the height
// below which each texel lies in shadow.
namespace wrn::scene::lotshadow {

inline constexpr int kTexelsPerTile = 8;
inline constexpr float kNothing = -1000; // a texel nothing was drawn on, and every query of an empty grid
inline constexpr int kMaxTiles = 256;
inline constexpr int kMaxLevels = 16;

// Texel (c, r) is at c + r * width, its centre at ((c + 0.5) / 8, (r + 0.5) / 8) tiles. Shared read-only.
struct Grid {
    std::int32_t width = 0; // 0 for an empty grid
    std::int32_t height = 0;
    std::vector<float> tops{};      // highest surface over each texel
    std::vector<float> ground{};    // ground height of each texel
    std::vector<float> shadowTop{}; // a point of the texel below this lies in shadow

    float shadowAt(float x, float y) const;
    float groundAt(int column, int row) const;
};

struct Wall {
    std::int32_t level = 0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    bool hasHeight = false; // a fence, standing `height` above its floor
    float height = 0;
};

struct Inputs {
    std::int32_t width = 0; // tiles
    std::int32_t height = 0;
    std::int32_t levels = 0; // storeys from the lot's ground storey
    std::function<float(int x, int y, int level)> corner{};
    std::function<bool(int x, int y, int level, int quadrant)> hasFloor{};
    std::vector<Wall> walls{};
    std::shared_ptr<const std::vector<ShadowRoof>> roofs{};
    float offset = 0;                                      // tiles from the grid's origin to the lot's
    std::function<float(float x, float y)> groundHeight{}; // empty: the ground is the storey-0 floor
};

struct Corners {
    float c00 = 0; // (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)
    float c10 = 0;
    float c01 = 0;
    float c11 = 0;

    float at(float x, float y) const;
    float between(float fx, float fy) const;
};

// `fenceHeight` maps a wall's layer value to its fence's height, nothing for walls that aren't fences.
Inputs fromLot(const content::Lot& lot, const std::function<std::optional<float>(unsigned)>& fenceHeight,
               const content::PagodaTuning& tuning);
// The lot with `margin` tiles of land on every side, its edge heights carried outward; empty unless the margin
// is above 0 and the lot is usable.
Inputs around(const Inputs& inputs, int margin);
// `sun` points toward the sun.
Grid build(const Inputs& inputs, const std::array<float, 3>& sun);

float elevation(const Inputs& inputs, float x, float y, int level);
Corners cornersOf(const Inputs& inputs, int x, int y, int level);
// The share of sunlight `depth` below a shadow top.
float sunVisible(float depth, float fade);
// The highest vertex, at most 16 and from 0, of the scene's meshes named `name` (or `fallback` when it is empty).
float fenceTop(const Scene& scene, const std::string& name, const std::string& fallback);

} // namespace wrn::scene::lotshadow
