#include "sim/placement/placement_roofs.h"

#include "content/lot/storey_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kHeightGrid = 1;
constexpr std::size_t kHeightCellSize = 4;
constexpr std::size_t kBaseLevelWord = 2; // of the room wall graph's header
constexpr int kFlatStyle = 15;            // counts as lying just above the floor, whatever its surface
constexpr float kFlatRise = 0.2f;
constexpr float kHeadroom = 3.0f; // a roof lower than this above the floor is too low
constexpr float kTouching = 0.1f; // a surface this close above the floor is the floor's own
constexpr int kLevelsBelow = 1;   // the roofs that count lie from one storey below
constexpr int kLevelsAbove = 2;   // to two above

// A roof's first corner as a corner of the height grid; `value` is finite.
int cornerOf(float value) { return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0f, 2147483520.0f)); }

} // namespace

PlacementRoofs::PlacementRoofs(const content::Lot& lot, const RoofSurfaces& surfaces) {
    if (lot.wallGraph) baseLevel = static_cast<std::int32_t>(lot.wallGraph->header[kBaseLevelWord]);
    if (auto grid = lot.grids.find(kHeightGrid); grid != lot.grids.end() && grid->second.cellSize == kHeightCellSize)
        heights = std::make_shared<const array3d::Array3D>(grid->second);
    roofs.reserve(lot.roofs.size());
    for (const roofs::Roof& record : lot.roofs) {
        Roof roof{record.level, static_cast<int>(record.shape), nullptr};
        // A roof with no place of its own has no corner to stand on, and so no surface.
        if (std::isfinite(record.x1) && std::isfinite(record.y1)) {
            float base =
                surfaces.corner(lot, content::gridIndex(lot, record.level), cornerOf(record.x1), cornerOf(record.y1));
            roof.grid = surfaces.surface(record, base);
        }
        roofs.push_back(std::move(roof));
    }
}

float PlacementRoofs::floorHeight(float x, float y, int level) const {
    if (!heights || !std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    double cornerX = std::rint(double(x) - 0.5), cornerY = std::rint(double(y) - 0.5);
    std::int64_t gridLevel = std::int64_t(level) - baseLevel;
    if (cornerX < 0 || cornerX >= heights->sizeX || cornerY < 0 || cornerY >= heights->sizeY || gridLevel < 0 ||
        gridLevel >= heights->levels)
        return 0.0f;
    return heights->f32(static_cast<int>(gridLevel), static_cast<int>(cornerX), static_cast<int>(cornerY), 0);
}

bool PlacementRoofs::tooLow(float x, float y, int level) const {
    if (level < 0 || !std::isfinite(x) || !std::isfinite(y)) return false;
    bool underARoof =
        std::any_of(roofs.begin(), roofs.end(), [&](const Roof& roof) { return roof.grid && roof.grid->inGrid(x, y); });
    if (!underARoof) return false;
    float floor = floorHeight(x, y, level);
    float top = 0.0f;
    std::int64_t lowest = std::max<std::int64_t>(std::int64_t(level) - kLevelsBelow, 0);
    std::int64_t highest = std::int64_t(level) + kLevelsAbove;
    for (const Roof& roof : roofs) {
        if (roof.level < lowest || roof.level > highest) continue;
        if (roof.style == kFlatStyle)
            top = std::max(top, floor + kFlatRise);
        else if (roof.grid)
            top = std::max(top, roof.grid->heightFrom(x, y, level));
    }
    return floor + kTouching < top && top < floor + kHeadroom;
}

} // namespace wrn::sim
