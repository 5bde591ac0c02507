/*
 * Converts storeys and levels to layer indexes of the lot's grids, and cuts a lot down to its
 * ground storey and above. The conversions share one offset, the lowest storey from the main wall
 * graph's header, and grid 0 serves as the reference for how many layers exist. A separate test
 * tells whether a point lies in the beach bands along one side of the lot.
 */
#include "content/lot/storey_levels.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace wrn::content {

namespace {

constexpr std::size_t kLowestStoreyWord = 2;
constexpr std::size_t kStoreyCountWord = 5;

std::int32_t clampStorey(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kStoreyClamp, kStoreyClamp));
}

// The header word is unsigned but holds a signed storey, so 0xFFFFFFFF reads as -1. A lot without
// a main wall graph counts from 0.
std::int64_t lowestStorey(const Lot& lot) {
    return lot.wallGraph ? static_cast<std::int32_t>(lot.wallGraph->header[kLowestStoreyWord]) : 0;
}

// Grid 0 is the smallest instance, so finding it costs no search.
const array3d::Array3D* referenceGrid(const Lot& lot) {
    if (lot.grids.empty() || lot.grids.begin()->first != 0) return nullptr;
    return &lot.grids.begin()->second;
}

// Removes points first, then walls that lost an end, so no wall refers to a missing point. The
// header follows: lowest storey -2 with a count of 5 becomes lowest 0 with a count of 3.
void dropLevelsBelowGround(wallgraph::WallGraph& graph) {
    std::erase_if(graph.points, [](const wallgraph::Point& point) { return point.level < 0; });
    std::unordered_set<std::int32_t> kept;
    for (const wallgraph::Point& point : graph.points)
        kept.insert(point.id);
    std::erase_if(graph.walls,
                  [&](const wallgraph::Wall& wall) { return !kept.contains(wall.from) || !kept.contains(wall.to); });
    std::int64_t lowest = static_cast<std::int32_t>(graph.header[kLowestStoreyWord]);
    std::int64_t count = std::int64_t(graph.header[kStoreyCountWord]) + std::min<std::int64_t>(lowest, 0);
    graph.header[kStoreyCountWord] = static_cast<std::uint32_t>(std::max<std::int64_t>(count, 0));
    graph.header[kLowestStoreyWord] = 0;
}

template <typename Cells> void dropFront(Cells& cells, std::uint64_t count) {
    // Capped at the size, so a grid with fewer cells than its dimensions claim ends up empty and
    // the erase never runs past the end.
    cells.erase(cells.begin(),
                cells.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(count, cells.size())));
}

// Side 0 and 3 bands count back from the high edge, sides 1 and 2 forward from coordinate 0.
bool inBand(const WorldBounds& bounds, std::uint8_t side, double x, double y, double from, double width) {
    // Both ends of a band belong to it. With maxX 63, from 12 and width 8, side 0 covers x from 44
    // to 52, while side 2 covers 12 to 20.
    switch (side) {
    case 0: {
        double edge = std::trunc(double(bounds.maxX) + 1 - from);
        return edge - width <= x && x <= edge;
    }
    case 3: {
        double edge = std::trunc(double(bounds.maxY) + 1 - from);
        return edge - width <= y && y <= edge;
    }
    case 1:
        return from <= y && y <= from + width;
    case 2:
        return from <= x && x <= from + width;
    default:
        return false;
    }
}

} // namespace

// With lowest storey -1, storey 0 is layer 1. The result can be negative or beyond the grid, so
// callers must check it against the layers.
std::int32_t gridIndex(const Lot& lot, std::int64_t storey) {
    // Any storey beyond this already clamps whatever the 32-bit offset is, and the subtraction can't wrap.
    constexpr std::int64_t kReach = std::int64_t(1) << 40;
    return clampStorey(std::clamp(storey, -kReach, kReach) - lowestStorey(lot));
}

// Levels count from 1 where storeys count from 0, so level 1 gives the same index as storey 0.
std::int32_t gridLevel(const Lot& lot, std::int32_t level) {
    return clampStorey(std::int64_t(level) - 1 - lowestStorey(lot));
}

std::int32_t groundGridLevel(const Lot& lot) {
    std::int64_t offset = lowestStorey(lot);
    std::int32_t ground = clampStorey(-offset);
    const array3d::Array3D* reference = referenceGrid(lot);
    // The offset test comes before the unsigned cast, which would turn a negative layer into a
    // huge one. With lowest storey -2, a grid of 5 layers gives 2; a grid of only 2 falls back to
    // 0.
    if (reference && offset <= 0 && reference->levels > std::uint32_t(ground)) return ground;
    return 0;
}

// Gives -1 when there are no bounds, no grid 0 or no such layer. With maxLevel 3 and lowest storey
// -1 the top is layer 4, so grid 0 needs at least 5 layers.
std::int32_t topGridLevel(const Lot& lot) {
    if (!lot.worldBounds) return -1;
    std::int64_t top = std::int64_t(lot.worldBounds->maxLevel) - lowestStorey(lot);
    const array3d::Array3D* reference = referenceGrid(lot);
    if (!reference || top < 0) return -1;
    std::int32_t clamped = clampStorey(top);
    return reference->levels > std::uint32_t(clamped) ? clamped : -1;
}

// Works on a copy and returns it unchanged when nothing lies below ground or grid 0 has no ground
// layer. A trimmed result has lowest storey 0, so a second call changes nothing. The wallGraphs
// map is copied whole, without trimming.
Lot fromGroundStorey(const Lot& lot) {
    Lot result = lot;
    std::int64_t offset = lowestStorey(lot);
    std::int32_t ground = clampStorey(-offset);
    const array3d::Array3D* reference = referenceGrid(lot);
    if (!reference || offset >= 0 || reference->levels <= std::uint32_t(ground)) return result;
    std::uint32_t referenceLevels = reference->levels;
    for (auto& [instance, grid] : result.grids) {
        // A grid with another number of layers doesn't share the storey layout of grid 0 and is
        // left alone.
        if (grid.levels != referenceLevels) continue;
        // Cells lie layer by layer from the lowest up, so the underground ones are at the front.
        // Widening the first factor makes the whole product 64-bit.
        dropFront(grid.cells, std::uint64_t(ground) * grid.sizeX * grid.sizeY * grid.cellSize);
        grid.levels -= std::uint32_t(ground);
    }
    for (auto& [instance, grid] : result.listGrids) {
        if (grid.levels != referenceLevels) continue;
        dropFront(grid.lists, std::uint64_t(ground) * grid.sizeX * grid.sizeY);
        grid.levels -= std::uint32_t(ground);
    }
    if (result.wallGraph) dropLevelsBelowGround(*result.wallGraph);
    for (auto& [instance, graph] : result.layerGraphs)
        dropLevelsBelowGround(graph);
    if (result.stageWallGraph) dropLevelsBelowGround(*result.stageWallGraph);
    std::erase_if(result.fencePosts, [](const fencepostlayer::Post& post) { return post.level < 0; });
    return result;
}

bool isBeachLocation(const WorldBounds& bounds, std::optional<std::uint8_t> side, double x, double y, int flags) {
    if (!std::isfinite(x) || !std::isfinite(y) || !side) return false;
    // The upper limits include the far edge of the last tile: maxX 63 accepts x up to 64.
    if (x < bounds.minX || y < bounds.minY || x > double(bounds.maxX) + 1 || y > double(bounds.maxY) + 1) return false;
    double from = 0;
    double width = 0;
    bool found = false;
    // Bands are tried from the farthest inward one to the nearest: flag 4 covers 12 to 20, flag 2
    // covers 8 to 12 and flag 1 covers 0 to 8. With flags 6 on side 2, x = 10 misses the first
    // band and is found in the second.
    if (flags & 4) {
        from = 12;
        width = 8;
        found = inBand(bounds, *side, x, y, from, width);
    }
    if ((flags & 2) && !found) {
        from = 8;
        width = 4;
        found = inBand(bounds, *side, x, y, from, width);
    }
    if (found) return true;
    if (flags & 1) return inBand(bounds, *side, x, y, 0, 8);
    // After flag 4 or 2 this repeats the last band tried, which has already missed. With none of
    // the three flags the band has no width, so only points exactly on its edge line match.
    return inBand(bounds, *side, x, y, from, width);
}

} // namespace wrn::content
