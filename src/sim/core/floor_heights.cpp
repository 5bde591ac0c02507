/*
 * Makes a function that gives the floor height at any point of a lot. floorHeights copies the
 * corner grid and fixes the ground level once; each call then turns the storey into a grid level,
 * and blended mixes the four surrounding corners that cornerAt supplies.
 */
#include "sim/core/floor_heights.h"

#include "content/lot/storey_levels.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kCornerHeights = 1;
constexpr float kStoreyHeight = 3.0f;
constexpr long long kLevelClamp = 1000;
constexpr float kFarthest = 1.0e6f;

// A corner's height on a grid level: stored, extrapolated above the stored levels, else nominal.
float cornerAt(const array3d::Array3D* grid, int level, int x, int y) {
    if (!grid) return kStoreyHeight * static_cast<float>(level);
    if (grid->contains(level, x, y)) return grid->f32(level, x, y, 0);
    // With 5 stored levels top is 4, so level 6 stands 2 * 3 = 6 units above the corner stored on
    // level 4.
    const int top = static_cast<int>(grid->levels) - 1;
    if (level > top && top >= 0 && grid->contains(top, x, y))
        return static_cast<float>(level - top) * kStoreyHeight + grid->f32(top, x, y, 0);
    return kStoreyHeight * static_cast<float>(level);
}

float blended(const array3d::Array3D* grid, int level, float x, float y) {
    // Rounding down, not towards zero, keeps the fractions within 0 to 1 left of the origin: x =
    // -0.25 gives corner -1 and fx 0.75.
    const float floorX = std::floor(x);
    const float floorY = std::floor(y);
    const float fx = x - floorX;
    const float fy = y - floorY;
    const int ix = static_cast<int>(floorX);
    const int iy = static_cast<int>(floorY);
    const float h00 = cornerAt(grid, level, ix, iy);
    const float h10 = cornerAt(grid, level, ix + 1, iy);
    const float h01 = cornerAt(grid, level, ix, iy + 1);
    const float h11 = cornerAt(grid, level, ix + 1, iy + 1);
    return (1 - fy) * ((1 - fx) * h00 + fx * h10) + fy * ((1 - fx) * h01 + fx * h11);
}

} // namespace

std::function<float(int level, float x, float y)> floorHeights(const content::Lot& lot) {
    std::shared_ptr<const array3d::Array3D> grid;
    // A grid of another cell size counts as none, because cornerAt reads a corner as one 4-byte
    // float.
    if (auto found = lot.grids.find(kCornerHeights); found != lot.grids.end() && found->second.cellSize == 4)
        grid = std::make_shared<const array3d::Array3D>(found->second);
    const int ground = content::gridLevel(lot, 1);
    return [grid, ground](int level, float x, float y) {
        // Far-off points and levels only need to stay clear of overflow.
        if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
        // The sum is made in long long so that an extreme storey can't overflow before the clamp.
        // With ground 2, storey 3 is grid level 4.
        const auto gridLevel = static_cast<int>(
            std::clamp<long long>(ground + static_cast<long long>(level) - 1, -kLevelClamp, kLevelClamp));
        return blended(grid.get(), gridLevel, std::clamp(x, -kFarthest, kFarthest),
                       std::clamp(y, -kFarthest, kFarthest));
    };
}

} // namespace wrn::sim
