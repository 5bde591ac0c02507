/*
 * Decides whether one lot corner may take a new height, changing nothing itself. check picks its
 * tests by flag bits and hands them the same optional refusal list. The object tests use groundAt,
 * which works out the ground as if the corner had already moved, and the storey tests call check
 * again for the corners above or below. An unset callback or a missing floor, platform or stair
 * grid counts as no objection.
 */
#include "content/lot/storey_levels.h"
#include "content/terrain/terrain_edit.h"
#include "content/terrain/terrain_edit_grids.h"

#include <array>
#include <cmath>
#include <limits>

namespace wrn::content {

using namespace terrain_edit;

namespace {

constexpr float kHeightLimit = 28.125f;
constexpr float kSteepest = 1.7320508f; // the tangent of 60 degrees
constexpr float kSampleRise = 0.1875f;
constexpr std::uint32_t kFirstFenceStyle = 65536;
constexpr int kBeachBands = 7;

struct Sample {
    float dx = 0;
    float dy = 0;
    bool raised = false; // B and C stand 0.1875 above the base
};

// Points A to D of objects of types 11 and 12, by direction / 2.
constexpr std::array<std::array<Sample, 4>, 4> kSamples{{
    {{{-0.5f, 0, false}, {-0.5f, -0.25f, true}, {0.5f, -0.25f, true}, {0.5f, 0, false}}},
    {{{0, -0.5f, false}, {0.25f, -0.5f, true}, {0.25f, 0.5f, true}, {0, 0.5f, false}}},
    {{{0.5f, 0, false}, {0.5f, 0.25f, true}, {-0.5f, 0.25f, true}, {-0.5f, 0, false}}},
    {{{0, 0.5f, false}, {-0.25f, 0.5f, true}, {-0.25f, -0.5f, true}, {0, -0.5f, false}}},
}};

float centre(std::int64_t tile) { return float(tile) + 0.5f; }

} // namespace

// The tile test comes first because it applies even when the height stays the same. The pool,
// piece and beach tests record no refusal, so a check with a list can fail and leave the list
// empty; the returned bool is the verdict.
bool TerrainEdit::check(TerrainCorner corner, float h, std::uint32_t flags, Refusals* refusals) const {
    if (!cornerInLot(corner)) {
        refuse(refusals, 90, float(corner.x), float(corner.y), corner.level);
        return false;
    }
    bool passed = true;
    // Each finding fails the check; without a list the first one ends it.
    auto found = [&](bool bad) {
        if (bad) passed = false;
        return bad && !refusals;
    };
    if ((flags & kTiles) && found(tilesBad(corner, refusals))) return false;
    // A corner already at h skips the remaining tests, the beach test included, but keeps a
    // failure from the tile test.
    if (height(corner) == h) return passed;
    if (flags & kHeightLimits) {
        if (h < -kHeightLimit) {
            refuse(refusals, 102, float(corner.x), float(corner.y), corner.level);
            if (found(true)) return false;
        } else if (h > kHeightLimit) {
            refuse(refusals, 103, float(corner.x), float(corner.y), corner.level);
            if (found(true)) return false;
        }
    }
    if ((flags & kFloorHeld) && found(floorHeldBad(corner, refusals))) return false;
    if ((flags & kFloors) && found(floorBad(corner, refusals))) return false;
    if ((flags & kObjects) && found(objectsBad(corner, h, refusals))) return false;
    if ((flags & kUp) && found(upBad(corner, h, flags, refusals))) return false;
    if ((flags & kDown) && found(downBad(corner, h, flags, refusals))) return false;
    if ((flags & kWalls) && found(wallsBad(corner, refusals))) return false;
    if ((flags & kPools) && found(poolBad(corner))) return false;
    if ((flags & kFences) && found(fenceBad(corner, h, refusals))) return false;
    if ((flags & kPieces) && found(pieceBad(corner))) return false;
    if (beachBad(corner)) passed = false;
    return passed;
}

// A ground corner on the lot's edge is refused at the corner and again for the tiles outside. With
// unlocked tiles 0 to 9 both ways, ground corner (0, 5) gives three refusals: at the corner, at
// (-0.5, 4.5) and at (-0.5, 5.5).
bool TerrainEdit::tilesBad(TerrainCorner corner, Refusals* refusals) const {
    bool bad = false;
    const bool onEdge = corner.x == bounds_.minX || corner.y == bounds_.minY ||
                        std::int64_t(corner.x) == std::int64_t(bounds_.maxX) + 1 ||
                        std::int64_t(corner.y) == std::int64_t(bounds_.maxY) + 1;
    if (corner.level == 0 && onEdge) {
        refuse(refusals, 99, float(corner.x), float(corner.y), 0);
        if (!refusals) return true;
        bad = true;
    }
    for (const Round& round : kRound) {
        const std::optional<TerrainCorner> tile = around(corner, round);
        if (tile && tileInLot(*tile) && !tileLockedAt(*tile)) continue;
        refuse(refusals, 99, centre(std::int64_t(corner.x) + round.dx), centre(std::int64_t(corner.y) + round.dy),
               corner.level);
        if (!refusals) return true;
        bad = true;
    }
    return bad;
}

bool TerrainEdit::floorBad(TerrainCorner corner, Refusals* refusals) const {
    const array3d::Array3D* floors = grid(kFloorPatternGrid, 8);
    if (!floors) return false;
    bool bad = false;
    for (const Round& round : kRound) {
        const std::optional<TerrainCorner> tile = around(corner, round);
        const std::optional<Cell> cell = tile ? cellOf(*tile) : std::nullopt;
        if (!tile || !tileInLot(*tile) || !cell) continue;
        const std::span<const std::uint8_t> bytes = floors->at(cell->level, cell->x, cell->y);
        bool floored = false;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            floored = floored || bytes[i] != 0;
        if (!floored) continue;
        refuse(refusals, 91, centre(tile->x), centre(tile->y), tile->level);
        if (!refusals) return true;
        bad = true;
    }
    return bad;
}

// The refusal is placed at the corner, not at the tile that holds it, so one is enough and the
// first held tile ends the walk even with a list.
bool TerrainEdit::floorHeldBad(TerrainCorner corner, Refusals* refusals) const {
    if (!floorHeld) return false;
    for (const Round& round : kRound) {
        const std::optional<TerrainCorner> tile = around(corner, round);
        if (!tile || !tileInLot(*tile) || !floorHeld(*tile)) continue;
        refuse(refusals, 108, float(corner.x), float(corner.y), corner.level);
        return true;
    }
    return false;
}

float TerrainEdit::groundAt(TerrainCorner corner, float h, float px, float py, int storey) const {
    const double floorX = std::floor(double(px));
    const double floorY = std::floor(double(py));
    // The negated comparisons also catch NaN, which must not reach the casts to int32.
    if (!(std::fabs(floorX) < 2147483647.0) || !(std::fabs(floorY) < 2147483647.0))
        return std::numeric_limits<float>::quiet_NaN(); // no tile holds the point: nothing stands above it
    const auto tx = static_cast<std::int32_t>(floorX);
    const auto ty = static_cast<std::int32_t>(floorY);
    auto at = [&](int dx, int dy) {
        const TerrainCorner point = offset({tx, ty, storey}, dx, dy);
        return point == corner ? h : height(point);
    };
    const float fx = float(double(px) - floorX);
    const float fy = float(double(py) - floorY);
    return (1 - fy) * ((1 - fx) * at(0, 0) + fx * at(1, 0)) + fy * ((1 - fx) * at(0, 1) + fx * at(1, 1));
}

// Reports 98 for an object that does not let terrain move and 97 for one on the storey below that
// does not stretch, each once per tile, and 105 for a tested point where the ground would rise
// above the base.
bool TerrainEdit::objectsOnTileBad(TerrainCorner corner, TerrainCorner tile, float h, bool smallGap,
                                   Refusals* refusals) const {
    bool bad = false;
    auto finding = [&](int reason, float x, float y, int level) {
        refuse(refusals, reason, x, y, level);
        bad = true;
        return !refusals;
    };
    const std::vector<TerrainObject> objects = objectsAt_(tile.x, tile.y, tile.level);
    for (const TerrainObject& object : objects) {
        if (!object.pinned && object.definitionType != 2 && (object.flags & TerrainObject::kTerrainMoves)) continue;
        if (finding(98, centre(tile.x), centre(tile.y), tile.level)) return true;
        break;
    }
    if (smallGap) {
        const TerrainCorner below = storeyOff(tile, -1);
        for (const TerrainObject& object : objectsAt_(below.x, below.y, below.level)) {
            if (object.stretches) continue;
            if (finding(97, centre(tile.x), centre(tile.y), below.level)) return true;
            break;
        }
    }
    const float tileX = float(tile.x);
    const float tileY = float(tile.y);
    for (const TerrainObject& object : objects) {
        if (!(object.flags & TerrainObject::kBaseOnGround)) continue;
        // The range and parity tests also keep direction / 2 a valid index, 0 to 3. Other
        // directions, like other types, are tested at the object's own position alone.
        const bool sampled = (object.definitionType == 11 || object.definitionType == 12) && object.direction >= 0 &&
                             object.direction <= 6 && object.direction % 2 == 0;
        if (!sampled) {
            if (object.base < groundAt(corner, h, object.x, object.y, tile.level) &&
                finding(105, object.x, object.y, tile.level))
                return true;
            continue;
        }
        for (const Sample& sample : kSamples[std::size_t(object.direction / 2)]) {
            const float px = object.x + sample.dx;
            const float py = object.y + sample.dy;
            // Edges count as inside: for tile 3, groundAt takes a point at x 4 in tile 4 with
            // fraction 0, which gives the height of the shared edge.
            if (!(tileX <= px && px <= tileX + 1 && tileY <= py && py <= tileY + 1)) continue;
            // With the base at 2 and the ground at 2.1, a raised point passes, as 2.1875 is
            // higher, and an unraised one is refused.
            const float base = sample.raised ? object.base + kSampleRise : object.base;
            if (base < groundAt(corner, h, px, py, tile.level) && finding(105, px, py, tile.level)) return true;
        }
    }
    return bad;
}

// Walks the four tiles touching the corner, as the move changes the ground of no other tile on its
// storey. On the lowest storey smallGap stays false, since there is none below.
bool TerrainEdit::objectsBad(TerrainCorner corner, float h, Refusals* refusals) const {
    if (!objectsAt_) return false;
    bool smallGap = false;
    if (corner.level > bounds_.minLevel) smallGap = (h - height(storeyOff(corner, -1))) + 0.001f < 3;
    bool bad = false;
    for (const Round& round : kRound) {
        const std::optional<TerrainCorner> tile = around(corner, round);
        if (!tile || !tileInLot(*tile)) continue;
        if (objectsOnTileBad(corner, *tile, h, smallGap, refusals)) {
            if (!refusals) return true;
            bad = true;
        }
    }
    return bad;
}

// Whether the storeys above (step 1) or below (step -1) can keep their gap to the corner moved to h. Each storey
// that has to follow is checked as the level above or below would check it, without the test back toward the
// corner; the walk goes on while a storey has to follow and its own test of the next one would run.
bool TerrainEdit::followBad(TerrainCorner corner, float h, std::uint32_t flags, int step) const {
    const std::uint32_t ownTest = step > 0 ? kUp : kDown;
    const std::uint32_t backTest = step > 0 ? kDown : kUp;
    const std::uint32_t passed = (flags & ~backTest) | ((flags >> 3) & kFloorHeld);
    TerrainCorner current = corner;
    float target = h;
    while (step > 0 ? current.level < bounds_.maxLevel : current.level > bounds_.minLevel) {
        const TerrainCorner next = storeyOff(current, step);
        const float nextHeight = height(next);
        const float wanted = target + float(step) * kStoreyGap;
        // A storey that clears the wanted height by more than the tolerance stays put and ends the
        // walk. With the corner raised to 1 the next storey is wanted at 1.75: at 2 it stays, at
        // 0.75 it would have to move and is checked.
        if (step > 0 ? nextHeight > wanted + kGapTolerance : nextHeight < wanted - kGapTolerance) return false;
        // This loop does the walk, so the own test is taken out; left in, check would come back to
        // followBad for each further storey.
        if (!check(next, wanted, passed & ~ownTest)) return true;
        // A storey already at its height stops its own check after the tile test.
        if (nextHeight == wanted || !(passed & ownTest)) return false;
        current = next;
        target = wanted;
    }
    return false;
}

// The refusal names the next storey up even when the one that cannot follow lies higher, because
// followBad gives no level or reasons.
bool TerrainEdit::upBad(TerrainCorner corner, float h, std::uint32_t flags, Refusals* refusals) const {
    if (!followBad(corner, h, flags, 1)) return false;
    refuse(refusals, 106, float(corner.x), float(corner.y), corner.level + 1);
    return true;
}

bool TerrainEdit::downBad(TerrainCorner corner, float h, std::uint32_t flags, Refusals* refusals) const {
    if (!followBad(corner, h, flags, -1)) return false;
    refuse(refusals, 107, float(corner.x), float(corner.y), corner.level - 1);
    return true;
}

// Stops at the first wall that needs a flat edge, even with a list, and places the refusal at the
// middle of its segment.
bool TerrainEdit::wallsNeedFlat(TerrainCorner corner, int storey, bool top, int reason, Refusals* refusals) const {
    const float x = float(corner.x);
    const float y = float(corner.y);
    for (const WallManager::WallAt& wall : walls_.wallsAt(x, y, storey)) {
        if (!needsFlat(wall.style, top)) continue;
        const WallSegment& s = wall.segment;
        refuse(refusals, reason, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, storey);
        return true;
    }
    // These do not end at the corner but cut across the tiles round it. For corner (5, 5) the
    // first runs from (5, 6) to (4, 5).
    const std::array<WallSegment, 4> diagonals{{{x, y + 1, x - 1, y, storey},
                                                {x - 1, y, x, y - 1, storey},
                                                {x, y - 1, x + 1, y, storey},
                                                {x + 1, y, x, y + 1, storey}}};
    for (const WallSegment& diagonal : diagonals) {
        const std::optional<std::uint32_t> style = walls_.styleOn(diagonal);
        if (!style || !needsFlat(*style, top)) continue;
        refuse(refusals, reason, (diagonal.x1 + diagonal.x2) / 2, (diagonal.y1 + diagonal.y2) / 2, storey);
        return true;
    }
    return false;
}

// Walls on the corner's storey stand on it and those one storey down reach up to it, hence bottom
// first and then top. A finding in the first skips the second.
bool TerrainEdit::wallsBad(TerrainCorner corner, Refusals* refusals) const {
    if (wallsNeedFlat(corner, corner.level, false, 92, refusals)) return true;
    return wallsNeedFlat(corner, shifted(corner.level, -1), true, 93, refusals);
}

// Looks for a pool on the storey below, so the lowest storey passes. A tile counts only if its
// quarters touching the corner share one pool kind; 3 beside 5 does not count.
bool TerrainEdit::poolBad(TerrainCorner corner) const {
    const array3d::Array3D* platforms = grid(kPlatformGrid, 16);
    if (!platforms || corner.level <= bounds_.minLevel || corner.level > bounds_.maxLevel) return false;
    for (const Round& round : kRound) {
        const std::optional<TerrainCorner> above = around(corner, round);
        if (!above) continue;
        const TerrainCorner tile = storeyOff(*above, -1);
        if (tileInLot(tile) && isPoolRegion(regionOf(*platforms, tile, round.quarters))) return true;
    }
    return false;
}

bool TerrainEdit::fenceBad(TerrainCorner corner, float h, Refusals* refusals) const {
    const float x = float(corner.x);
    const float y = float(corner.y);
    for (const WallManager::WallAt& wall : walls_.wallsAt(x, y, corner.level)) {
        if (wall.style < kFirstFenceStyle) continue;
        const WallSegment& s = wall.segment;
        // The stored segment may run either way from the corner.
        const bool fromFirst = std::fabs(s.x1 - x) + std::fabs(s.y1 - y) <= std::fabs(s.x2 - x) + std::fabs(s.y2 - y);
        const float otherX = fromFirst ? s.x2 : s.x1;
        const float otherY = fromFirst ? s.y2 : s.y1;
        if (!(std::fabs(otherX) < 2147483647.0f) || !(std::fabs(otherY) < 2147483647.0f)) continue;
        const float other = height({std::int32_t(otherX), std::int32_t(otherY), corner.level});
        const float distance = std::hypot(otherX - x, otherY - y);
        // The test for distance keeps a zero-length segment out of the division. With ends 1 apart
        // and the far end at 0, h of 1.7 passes and 1.8 is refused.
        if (distance > 0 && std::fabs(other - h) / distance > kSteepest) {
            refuse(refusals, 49, (x + otherX) / 2, (y + otherY) / 2, corner.level);
            return true;
        }
    }
    return false;
}

// Anything but -1 in a tile's first value blocks the corner; contains is asked before the read, so
// a tile without a cell does not block.
bool TerrainEdit::pieceBad(TerrainCorner corner) const {
    const array3d::Array3D* pieces = grid(kStairPieceGrid, 8);
    if (!pieces) return false;
    for (const Round& round : kRound) {
        const std::optional<TerrainCorner> tile = around(corner, round);
        const std::optional<Cell> cell = tile ? cellOf(*tile) : std::nullopt;
        if (tile && tileInLot(*tile) && cell && pieces->contains(cell->level, cell->x, cell->y) &&
            std::int32_t(pieces->u32(cell->level, cell->x, cell->y, 0)) != -1)
            return true;
    }
    return false;
}

// check has already tested the corner against the lot; the tests here matter when this method is
// called by itself.
bool TerrainEdit::beachBad(TerrainCorner corner) const {
    if (corner.level != 0 || !boundsNonEmpty() || bounds_.minLevel > 0 || bounds_.maxLevel < 0) return false;
    if (corner.x < bounds_.minX || std::int64_t(corner.x) > std::int64_t(bounds_.maxX) + 1 || corner.y < bounds_.minY ||
        std::int64_t(corner.y) > std::int64_t(bounds_.maxY) + 1)
        return false;
    const WorldBounds world{bounds_.minX, bounds_.minY, bounds_.minLevel, bounds_.maxX, bounds_.maxY, bounds_.maxLevel};
    return isBeachLocation(world, beachSide_, corner.x, corner.y, kBeachBands);
}

} // namespace wrn::content
