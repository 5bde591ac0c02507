#include "content/terrain/terrain_edit.h"
#include "content/terrain/terrain_edit_grids.h"

#include <bit>
#include <vector>

namespace wrn::content {

using namespace terrain_edit;

namespace {

constexpr float kBasementDepth = 3;

} // namespace

void TerrainEdit::put(TerrainCorner corner, float h) {
    const auto found = lot_.grids.find(kCornerHeightGrid);
    if (found == lot_.grids.end() || found->second.cellSize != 4 || !cornerInLot(corner)) return;
    const std::optional<Cell> cell = cellOf(corner);
    if (!cell) return;
    const std::span<std::uint8_t> bytes = found->second.at(cell->level, cell->x, cell->y);
    if (bytes.size() < 4) return;
    const auto bits = std::bit_cast<std::uint32_t>(h);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Notes what the cell holds after the put, which skips corners off the lot whose cells the grid may still hold: a
// redo then writes no cell the move left alone.
void TerrainEdit::write(TerrainCorner corner, float h) {
    const float was = height(corner);
    put(corner, h);
    changes_.noteHeight(corner, was, height(corner));
}

// The storeys above and below are walked apart: each one that came within the gap is moved to keep it, and the
// next one is looked at from there. The corner itself has its height by now, so no walk needs to look back. A corner
// off the lot's storeys, as a caller that skipped the check may give, has none to keep apart.
void TerrainEdit::push(TerrainCorner corner, float h) {
    if (corner.level < bounds_.minLevel || corner.level > bounds_.maxLevel) return;
    TerrainCorner current = corner;
    float moved = h;
    while (current.level < bounds_.maxLevel) {
        const TerrainCorner above = storeyOff(current, 1);
        if (height(above) > moved + kStoreyGap - kGapTolerance) break;
        moved += kStoreyGap;
        write(above, moved);
        current = above;
    }
    current = corner;
    moved = h;
    while (current.level > bounds_.minLevel) {
        const TerrainCorner below = storeyOff(current, -1);
        if (height(below) < moved - kStoreyGap + kGapTolerance) break;
        moved -= kStoreyGap;
        write(below, moved);
        current = below;
    }
}

void TerrainEdit::setHeight(TerrainCorner corner, float h, bool withFloorHeld) {
    const float was = height(corner);
    if (was == h) return;
    if (corner.level == 0 && bounds_.minLevel < 0) write(storeyOff(corner, -1), h - kBasementDepth);
    // A storey below the lot fails its check, which ends the shifting there; nothing above it is needed.
    std::vector<float> remembered;
    if (std::int64_t(corner.level) + 1 >= bounds_.minLevel)
        for (std::int32_t storey = corner.level; storey < bounds_.maxLevel; ++storey)
            remembered.push_back(height({corner.x, corner.y, storey + 1}));
    write(corner, h);
    push(corner, h);
    if (corner.level == -1) return;
    const std::uint32_t flags = withFloorHeld ? kMoveFlagsFloorHeld : kMoveFlags;
    for (std::size_t i = 0; i < remembered.size(); ++i) {
        const TerrainCorner upper{corner.x, corner.y, corner.level + 1 + std::int32_t(i)};
        const float shifted = (h - was) + remembered[i];
        if (!check(upper, shifted, flags)) break;
        write(upper, shifted);
        push(upper, shifted);
    }
}

void TerrainEdit::putGround(TerrainCorner corner, float h) {
    const float was = height(corner);
    if (h == was) return;
    write(corner, h);
    reflood(corner, was);
}

void TerrainEdit::putCorner(TerrainCorner corner, float h, bool withFloorHeld) {
    if (h == height(corner)) return;
    const TerrainCorner ground{corner.x, corner.y, 0};
    const float groundWas = height(ground);
    setHeight(corner, h, withFloorHeld);
    reflood(ground, groundWas);
}

} // namespace wrn::content
