/*
 * Levels terrain corners to a given height along walls and over upright or turned boxes, and moves
 * single corners when a platform is added or removed. Walks that take a style go through
 * flattenCorner, which asks needsFlat what must be level, and then flattenOne, which checks, moves
 * and refloods. A refused corner doesn't end a box or diamond walk, so a false result can still
 * leave other corners moved. Later corners meet the heights that earlier ones left. The platform
 * methods do their own checks and report nothing.
 */
#include "content/terrain/terrain_edit.h"
#include "content/terrain/terrain_edit_grids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wrn::content {

using namespace terrain_edit;

namespace {

// Distance at which the storey above is set: over a corner at height 2 it goes to 5.
constexpr float kStoreyHeight = 3;

// Both ends are included. A high below low, as in the defaults, is an empty range and its loop
// doesn't run.
struct Range {
    std::int64_t low = 0;
    std::int64_t high = -1;
};

// A float end of a wall as a corner coordinate, truncated; nothing when no corner lies there.
std::optional<std::int32_t> cornerCoordinate(float value) {
    // The negated test also turns away NaN, which fails every comparison. The limit rounds to 2^31
    // as a float, so each value that passes fits the cast.
    if (!(std::fabs(value) < 2147483647.0f)) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Rounds towards minus infinity where plain division rounds towards zero: -3 gives -2, not -1.
std::int64_t floorHalf(std::int64_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// Rounds up by mirroring floorHalf: 3 gives 2 and -3 gives -1.
std::int64_t ceilHalf(std::int64_t value) { return -floorHalf(-value); }

} // namespace

// Boxes come from tools and may reach far past the lot. Corners more than one step outside it are all refused
// alike, so the walks stop there instead of visiting each; those corners still fail the result.
namespace {

// Sets cut when an end was moved but never clears it, so one flag can serve both axes. A span
// wholly past the lot comes out empty: 100 to 110 against a lot of 0 to 10 gives 100 to 11, with
// cut set.
Range clipped(std::int64_t low, std::int64_t high, std::int64_t lotLow, std::int64_t lotHigh, bool& cut) {
    Range range{std::max(low, lotLow - 1), std::min(high, lotHigh + 1)};
    if (range.low != low || range.high != high) cut = true;
    return range;
}

} // namespace

// Moves one corner, or adds the reasons against it to refusals. A corner already at h still has to
// pass the check.
bool TerrainEdit::flattenOne(TerrainCorner corner, float h, Refusals& refusals) {
    const terrain::Array2D* water = waterArray();
    if (corner.level == 0 && cornerInLot({corner.x, corner.y, 0}) && water) {
        const std::optional<float> surface = water->f32(corner.x, corner.y);
        if (surface && height(corner) < *surface) {
            // Ground under the water surface is refused whatever the check says. The check still
            // runs, its result ignored, so that its own refusals join the list.
            refuse(&refusals, 71, float(corner.x), float(corner.y), corner.level);
            check(corner, h, kMoveFlags, &refusals);
            return false;
        }
    }
    const bool passed = check(corner, h, kMoveFlags, &refusals);
    if (passed && height(corner) != h) {
        const TerrainCorner ground{corner.x, corner.y, 0};
        // Read before the move, because setHeight on any storey can push the ground storey along
        // and reflood needs the height it had.
        const float groundWas = height(ground);
        setHeight(corner, h, false);
        reflood(ground, groundWas);
    }
    return passed;
}

// True also when the style needs nothing flat. The storey above is tried only after this corner
// passed, and its target is built on the height this corner has now.
bool TerrainEdit::flattenCorner(TerrainCorner corner, float h, std::uint32_t style, Refusals& refusals) {
    if (!needsFlat(style, false)) return true;
    if (!flattenOne(corner, h, refusals)) return false;
    const TerrainCorner above = storeyOff(corner, 1);
    const bool aboveInLot = corner.level < bounds_.maxLevel && cornerInLot(above);
    if (!needsFlat(style, true) || !aboveInLot) return true;
    return flattenOne(above, height(corner) + kStoreyHeight, refusals);
}

bool TerrainEdit::flattenSection(const WallSegment& segment, float h, std::uint32_t style, Refusals& refusals) {
    const std::optional<std::int32_t> x1 = cornerCoordinate(segment.x1);
    const std::optional<std::int32_t> y1 = cornerCoordinate(segment.y1);
    const std::optional<std::int32_t> x2 = cornerCoordinate(segment.x2);
    const std::optional<std::int32_t> y2 = cornerCoordinate(segment.y2);
    // An end without a corner fails the section only if the style needs flat ground.
    if (!x1 || !y1 || !x2 || !y2) return !needsFlat(style, false);
    const bool diagonal = segment.x1 != segment.x2 && segment.y1 != segment.y2;
    if (!diagonal) {
        // Both calls are made before the results are joined, so a refusal at one end doesn't keep
        // the other from being levelled.
        const bool second = flattenCorner({*x2, *y2, segment.level}, h, style, refusals);
        const bool first = flattenCorner({*x1, *y1, segment.level}, h, style, refusals);
        return second && first;
    }
    // A diagonal wall levels the whole box between its ends: (2,5) to (4,3) takes x 2 to 4 and y 3
    // to 5, nine corners.
    return flattenBox({std::min(*x1, *x2), std::min(*y1, *y2), segment.level},
                      {std::max(*x1, *x2), std::max(*y1, *y2), segment.level}, h, style, refusals);
}

// The corners may come in either order, but the storey is taken from corner1 alone.
bool TerrainEdit::flattenBox(TerrainCorner corner1, TerrainCorner corner2, float h, std::uint32_t style,
                             Refusals& refusals) {
    bool cut = false;
    // Corners run one past the last tile, hence maxX + 1. It is widened first so that the sum
    // can't overflow 32 bits.
    const Range xs = clipped(std::min(corner1.x, corner2.x), std::max(corner1.x, corner2.x), bounds_.minX,
                             std::int64_t(bounds_.maxX) + 1, cut);
    const Range ys = clipped(std::min(corner1.y, corner2.y), std::max(corner1.y, corner2.y), bounds_.minY,
                             std::int64_t(bounds_.maxY) + 1, cut);
    bool passed = !(cut && needsFlat(style, false));
    for (std::int64_t x = xs.low; x <= xs.high; ++x)
        for (std::int64_t y = ys.low; y <= ys.high; ++y)
            if (!flattenCorner({std::int32_t(x), std::int32_t(y), corner1.level}, h, style, refusals)) passed = false;
    return passed;
}

// Levels what it can and reports nothing: refusals go to a scratch list emptied after each corner,
// and cut is ignored. No style is asked, so flattenOne runs for each corner in the range.
void TerrainEdit::flattenFloorBox(TerrainCorner corner1, TerrainCorner corner2, float h) {
    bool cut = false;
    const Range xs = clipped(std::min(corner1.x, corner2.x), std::max(corner1.x, corner2.x), bounds_.minX,
                             std::int64_t(bounds_.maxX) + 1, cut);
    const Range ys = clipped(std::min(corner1.y, corner2.y), std::max(corner1.y, corner2.y), bounds_.minY,
                             std::int64_t(bounds_.maxY) + 1, cut);
    Refusals scratch;
    for (std::int64_t x = xs.low; x <= xs.high; ++x)
        for (std::int64_t y = ys.low; y <= ys.high; ++y) {
            flattenOne({std::int32_t(x), std::int32_t(y), corner1.level}, h, scratch);
            scratch.clear();
        }
}

bool TerrainEdit::flattenDiamond(TerrainCorner corner1, TerrainCorner corner2, float h, std::uint32_t style,
                                 Refusals& refusals) {
    const std::int64_t x1 = corner1.x;
    const std::int64_t y1 = corner1.y;
    const std::int64_t x2 = corner2.x;
    const std::int64_t y2 = corner2.y;
    // Corners on a common 45 degree line, or at the same point, span no area between the
    // diagonals, so nothing is touched.
    if (std::llabs(x2 - x1) == std::llabs(y2 - y1)) return true;
    // The other two vertices of the square turned by 45 degrees with the corners as opposite vertices.
    const std::int64_t xs[4] = {x1, x2, (x2 + y2 + x1 - y1) / 2, (x1 + y1 + x2 - y2) / 2};
    const std::int64_t ys[4] = {y1, y2, (x2 + y2 - x1 + y1) / 2, (x1 + y1 - x2 + y2) / 2};
    // In s = x + y and t = x - y the turned sides become plain limits. Corners (0,0) and (4,0)
    // give 0 to 4 for both.
    std::int64_t sLow = xs[0] + ys[0], sHigh = sLow, tLow = xs[0] - ys[0], tHigh = tLow;
    for (int i = 1; i < 4; ++i) {
        sLow = std::min(sLow, xs[i] + ys[i]);
        sHigh = std::max(sHigh, xs[i] + ys[i]);
        tLow = std::min(tLow, xs[i] - ys[i]);
        tHigh = std::max(tHigh, xs[i] - ys[i]);
    }
    // Widens the shape by two steps of s and t on each side, which is one corner along x or y: 0
    // to 4 becomes -2 to 6.
    sLow -= 2, sHigh += 2, tLow -= 2, tHigh += 2;
    const bool alongX = std::llabs(x2 - x1) > std::llabs(y2 - y1);
    // The storey comes from the corner that is lower along the longer axis; on a tie there the
    // first corner wins.
    const bool firstLower = alongX ? x1 <= x2 : y1 <= y2;
    const std::int32_t storey = firstLower ? corner1.level : corner2.level;
    // The extent of the corners taken; each range's far points are the left-out ends.
    bool cut = false;
    // Since x = (s + t) / 2, limits of -2 to 6 for both would give x from -2 to 6. The added and
    // subtracted 1 drops the two tips, leaving -1 to 5.
    const Range rx = clipped(ceilHalf(sLow + tLow + 1), floorHalf(sHigh + tHigh - 1), bounds_.minX,
                             std::int64_t(bounds_.maxX) + 1, cut);
    const Range ry = clipped(ceilHalf(sLow - tHigh + 1), floorHalf(sHigh - tLow - 1), bounds_.minY,
                             std::int64_t(bounds_.maxY) + 1, cut);
    bool passed = !(cut && needsFlat(style, false));
    for (std::int64_t x = rx.low; x <= rx.high; ++x)
        for (std::int64_t y = ry.low; y <= ry.high; ++y) {
            const std::int64_t s = x + y;
            const std::int64_t t = x - y;
            if (s < sLow || s > sHigh || t < tLow || t > tHigh) continue;
            // Leaves out the four tips of the widened shape, in the example (-2,0), (6,0), (2,-4)
            // and (2,4).
            if ((s == sLow || s == sHigh) && (t == tLow || t == tHigh)) continue;
            if (!flattenCorner({std::int32_t(x), std::int32_t(y), storey}, h, style, refusals)) passed = false;
        }
    return passed;
}

// Takes only corners strictly inside the lot's edge: minX itself is passed over, and so is maxX +
// 1.
void TerrainEdit::platformAdded(TerrainCorner corner, float h) {
    if (!(bounds_.minX < corner.x && corner.x <= bounds_.maxX && bounds_.minY < corner.y && corner.y <= bounds_.maxY &&
          cornerInLot(corner)))
        return;
    if (h == height(corner) || !check(corner, h, kMoveFlags)) return;
    const TerrainCorner below = storeyOff(corner, -1);
    // The storey below gives way first, down to the gap under h. The write is needed because push
    // moves only the storeys around the corner it is given.
    if (cornerInLot(below) && height(below) > h - kStoreyGap) {
        const TerrainCorner ground{corner.x, corner.y, 0};
        const float groundWas = height(ground);
        write(below, h - kStoreyGap);
        push(below, h - kStoreyGap);
        // Only under a corner of storey 1 is the lowered corner the ground itself, whose water
        // must follow.
        if (corner.level == 1) reflood(ground, groundWas);
    }
    setHeight(corner, h, false);
}

// Puts the corner back to one storey height above the corner below: with that at 4 it returns to
// 7. The lowest storey is passed over, as it has none below to measure from.
void TerrainEdit::platformRemoved(TerrainCorner corner) {
    if (!(bounds_.minLevel < corner.level && corner.level <= bounds_.maxLevel && bounds_.minX < corner.x &&
          corner.x <= bounds_.maxX && bounds_.minY < corner.y && corner.y <= bounds_.maxY))
        return;
    const float restored = height(storeyOff(corner, -1)) + kStoreyHeight;
    if (restored == height(corner)) return;
    const std::uint32_t flags = corner.level != 1 || platformNear(corner) ? kMoveFlagsFloorHeld : kMoveFlags;
    if (check(corner, restored, flags)) setHeight(corner, restored, false);
}

// Looks on the storey below, at the tiles around the corner and then at those around each of their
// corners, so a platform that doesn't touch the corner itself can count too.
bool TerrainEdit::platformNear(TerrainCorner corner) const {
    const array3d::Array3D* platforms = grid(kPlatformGrid, 16);
    if (!platforms || corner.level <= bounds_.minLevel) return false;
    const TerrainCorner below = storeyOff(corner, -1);
    constexpr int kTileCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Round& round : kRound) {
        const std::optional<TerrainCorner> tile = around(below, round);
        if (!tile) continue;
        for (const auto& [dx, dy] : kTileCorners) {
            const TerrainCorner touched = offset(*tile, dx, dy);
            for (const Round& next : kRound) {
                const std::optional<TerrainCorner> near = around(touched, next);
                if (near && tileInLot(*near) && regionOf(*platforms, *near, next.quarters) != kNoRegion) return true;
            }
        }
    }
    return false;
}

} // namespace wrn::content
