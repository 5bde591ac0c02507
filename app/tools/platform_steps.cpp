/*
 * Lookups shared by the platform steps: how a platform id is listed, which ids lie on either side
 * of a segment, and which walls or stage sides an area holds. An area is searched by walking the
 * corners of its bounding box and keeping a segment when both its ends are inside. Nothing here
 * changes the lot.
 */
#include "app/tools/platform_steps.h"

#include <algorithm>

namespace app {

using wrn::content::BuildScripts;
using wrn::content::WallManager;
using wrn::content::WallSegment;

const BuildScripts::Platform* listedPlatform(const PlatformList& platforms, std::int32_t id) {
    // The pointer leads into the list itself, so it holds only while the entry stays there. An
    // unlisted id gives null, which listedKind reads as not of the kind.
    const auto found = platforms.find(id);
    return found == platforms.end() ? nullptr : &found->second;
}
bool listedKind(const PlatformList& platforms, std::int32_t id, std::int32_t kind) {
    const BuildScripts::Platform* entry = listedPlatform(platforms, id);
    return entry && entry->kind == kind;
}

std::array<std::int32_t, 2> sideIds(const wrn::array3d::Array3D& grid, int gridIndex, const WallSegment& segment) {
    const std::array<Side, 2> sides = sidesOf(segment);
    return {platformRegion(grid, gridIndex, sides[0].x, sides[0].y, sides[0].quarters),
            platformRegion(grid, gridIndex, sides[1].x, sides[1].y, sides[1].quarters)};
}

namespace {

// A wall met from its far end may run the other way.
bool sameSegment(const WallSegment& a, const WallSegment& b) { return a == b || a == b.reversed(); }

bool inside(const PlatformArea& area, float x, float y) { return area.contains(x, y); }
bool inside(const PlatformArea& area, const WallSegment& s) {
    return inside(area, s.x1, s.y1) && inside(area, s.x2, s.y2);
}

} // namespace

std::vector<WallSegment> wallsWithin(const WallManager& walls, const PlatformArea& area, int level) {
    const auto [low, high] = area.bounds();
    std::vector<WallSegment> found;
    for (int i = low[0]; i <= high[0]; ++i)
        for (int j = low[1]; j <= high[1]; ++j) {
            if (!inside(area, static_cast<float>(i), static_cast<float>(j))) continue;
            for (const WallManager::WallAt& wall : walls.wallsAt(static_cast<float>(i), static_cast<float>(j), level)) {
                // A wall between two corners of the area can be met from each of them, so the
                // second meeting is dropped.
                const bool listedAlready = std::any_of(
                    found.begin(), found.end(), [&](const WallSegment& s) { return sameSegment(s, wall.segment); });
                if (!listedAlready && inside(area, wall.segment)) found.push_back(wall.segment);
            }
        }
    return found;
}

std::vector<WallSegment> stageSidesWithin(const WallManager& walls, const PlatformArea& area, int level) {
    const auto [low, high] = area.bounds();
    std::vector<WallSegment> found;
    const auto consider = [&](float x1, float y1, float x2, float y2) {
        const WallSegment s{x1, y1, x2, y2, level};
        if (inside(area, s) && walls.stageSideOn(s)) found.push_back(s);
    };
    for (int i = low[0]; i <= high[0]; ++i)
        for (int j = low[1]; j <= high[1]; ++j) {
            const auto x = static_cast<float>(i);
            const auto y = static_cast<float>(j);
            // Each corner offers just the segments towards higher x and y, so none comes up twice
            // and no search of the list is needed. Bounds of one tile give four edges and two
            // diagonals.
            if (i < high[0]) consider(x, y, x + 1, y);
            if (j < high[1]) consider(x, y, x, y + 1);
            if (i < high[0] && j < high[1]) {
                consider(x, y, x + 1, y + 1);
                consider(x, y + 1, x + 1, y);
            }
        }
    return found;
}

Game::PlacedWall placedOf(const WallManager::Kept& kept) {
    return {kept.segment, kept.style, kept.pattern1, kept.pattern2};
}

} // namespace app
