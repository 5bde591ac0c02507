/*
 * Lays a flight of stairs, or tries one out, from a start tile to a bottom point already chosen.
 * buildStairs checks the bottom, counts the quarter-tile steps, then hands the top landing, the
 * steps with their placeholders and the foot landing to the pieces callback in that order,
 * stopping at the first refusal. With adjust set it also moves terrain corners on the way, so
 * ground heights are read again after such moves. Corners moved and pieces handed over before a
 * failure stay as they are. buildStairsDown joins the search for the bottom to the laying.
 */
#include "content/build/stairs.h"

#include "content/build/stair_geometry.h"

#include <cmath>
#include <numbers>

namespace wrn::content {

using namespace stairs_detail;

namespace {

struct Vec {
    float x = 0;
    float y = 0;
};

StairPoint offset(StairPoint point, Vec by, float times = 1) {
    return {point.x + by.x * times, point.y + by.y * times, point.level};
}

// Directions 0, 2 and 4 lead toward +y, -x and -y; 6, and any other number, leads toward +x.
Vec quarterStep(int direction) {
    switch (direction) {
    case 0:
        return {0, kQuarter};
    case 2:
        return {-kQuarter, 0};
    case 4:
        return {0, -kQuarter};
    default:
        return {kQuarter, 0};
    }
}

// Half a tile across the direction of travel: a run along y is widened in x, and a run along x in
// y.
Vec halfWidth(int direction) { return direction == 0 || direction == 4 ? Vec{0.5f, 0} : Vec{0, 0.5f}; }

// The direction number of the way from the start tile's centre to the bottom; nothing when it has none.
std::optional<int> directionToward(float vx, float vy) {
    const double angle = std::atan2(static_cast<double>(vy), static_cast<double>(vx));
    // A NaN offset ends here.
    if (!std::isfinite(angle)) return std::nullopt;
    // Quarter turns are counted from +y. The way (1, 0) has angle 0, which is -1 quarter turn; & 3
    // makes that 3 and the result 6, in step with quarterStep.
    const double quarterTurns = std::rint((angle - std::numbers::pi / 2) * 4 / (2 * std::numbers::pi));
    return 2 * (static_cast<int>(quarterTurns) & 3);
}

// Quarter steps to cover the way from the start tile's front edge to the bottom, rounded up.
std::int32_t stepCount(float length, bool wholeTiles) {
    const double x = (static_cast<double>(length) - 0.5) * 4;
    // A length of 2.6 gives x = 8.4, and 8.9 rounds to 9. A length of 2.75 gives exactly 9, where
    // 9.5 rounds to the even 10, so the next line takes one off again.
    double n = std::rint(x + 0.5);
    if (x == n - 1) n -= 1;
    // Rounds up to a multiple of four: 9 steps become 12, while 8 stay 8.
    if (wholeTiles) n = std::trunc((n + 3) / 4) * 4;
    return toInt32(n);
}

// The step of a tile reached where the ground at a side rises above it: the corners must bring the tile to
// the step's slope, moved there with adjust.
bool reach(const StairWorld& world, StairTile corner, float height, bool adjust) {
    if (world.cornerHeight(corner) == height) return true;
    // Without adjust the corner must already match exactly, as no tolerance is given.
    if (!adjust || !world.mayMoveCorner(corner, height)) return false;
    world.moveCorner(corner, height);
    return true;
}

bool slopeUnderStep(const StairWorld& world, StairTile tile, int direction, std::int32_t i, float Y, bool adjust) {
    const RunCorners c = runCorners(tile, direction);
    const std::int32_t j = i % 4;
    // The front edge belongs at the height of the tile's fourth step and the back edge at that of
    // its first. For j = 1 the front is two drops below Y and the back one drop above it.
    const float frontHeight = Y - static_cast<float>(3 - j) * kStepDrop;
    if (!reach(world, c.front0, frontHeight, adjust) || !reach(world, c.front3, frontHeight, adjust)) return false;
    // On a tile's first step the back corners, shared with the tile behind, are left as they are.
    if (j == 0) return true;
    const float backHeight = Y + static_cast<float>(j) * kStepDrop;
    return reach(world, c.back1, backHeight, adjust) && reach(world, c.back2, backHeight, adjust);
}

// The ground under the landing past the last step rises to the step where it may.
void raiseToLastStep(const StairWorld& world, StairTile tile, float Y) {
    // A corner that may not move is passed over, not refused; the clearance test at the foot
    // decides later whether the ground is near enough.
    for (const StairTile& corner : cornersInGridOrder(tile))
        if (world.mayMoveCorner(corner, Y)) world.moveCorner(corner, Y);
}

// The corner whose stage lowers the last step's clearance: the foot tile's own lowest corner, so the test
// follows the run's end rather than one fixed corner of the level.
StairTile footStageCorner(StairTile foot) { return foot; }

// An empty callback accepts each piece, so a run can be tested without laying it.
bool handOver(const StairPieceTest& pieces, const StairPiece& piece) { return !pieces || pieces(piece); }

// The bottom point's own checks, before any piece is laid.
bool bottomInPlace(const StairWorld& world, StairTile start, StairPoint bottom, int direction,
                   std::vector<StairError>& errors) {
    const StairTile bottomTile = tileUnder(bottom);
    // The same tile on another level is not refused here.
    if (bottomTile.x == start.x && bottomTile.y == start.y && bottom.level == start.level) {
        failAt(errors, stair_reason::kFloorInFront, start);
        return false;
    }
    // Off both the row and the column of the start the run would not be straight. On level 0 this
    // is left to the direction test below.
    if (bottomTile.x != start.x && bottomTile.y != start.y && bottom.level != 0) {
        failAt(errors, stair_reason::kBottomBlocked, bottomTile);
        return false;
    }
    if (bottom.level == 0 && world.cornerUnderWater(toInt32(std::trunc(bottom.x)), toInt32(std::trunc(bottom.y)))) {
        failAt(errors, stair_reason::kBottomBlocked, bottomTile);
        return false;
    }
    const StairPoint centre = centreOf(start);
    // A missing direction compares unequal and is refused too. Rounding to the nearest quarter
    // turn lets the bottom lie a little off the axis.
    if (directionToward(bottom.x - centre.x, bottom.y - centre.y) != direction) {
        failAt(errors, stair_reason::kBottomBlocked, bottomTile);
        return false;
    }
    return true;
}

} // namespace

bool buildStairs(const StairWorld& world, const StairProduct& product, StairTile start, std::uint8_t side,
                 bool wholeTiles, StairPoint bottom, bool adjust, const StairPieceTest& pieces,
                 std::vector<StairError>& errors) {
    const int d = headingOf(side).direction;
    const std::int32_t L = start.level;
    const std::int32_t M = bottom.level;
    if (!world.hasFloor(start)) {
        failAt(errors, stair_reason::kNoFloorAtStart, start);
        return false;
    }
    if (!bottomInPlace(world, start, bottom, d, errors)) return false;

    const StairPoint centre = centreOf(start);
    const std::int32_t count = stepCount(std::hypot(bottom.x - centre.x, bottom.y - centre.y), wholeTiles);
    const Vec s = quarterStep(d);
    const Vec w = halfWidth(d);
    // p starts on the start tile's front edge, two quarter steps from the centre, but on the
    // bottom's level. p0 keeps that point on the start's level for the wall test.
    StairPoint p = offset({centre.x, centre.y, M}, s, 2);
    const StairPoint p0{p.x, p.y, L};

    // Must come before Y is read from the centre below, or the steps would be laid from the ground
    // as it was before levelling.
    if (adjust && !flat(world, start) && !fitCorners(world, start, d, 0, true, nullptr)) {
        failAt(errors, stair_reason::kStartNotLevel, start);
        return false;
    }
    if (!handOver(pieces, {product.landingObject, centre.x, centre.y, L, d, 0, 0, false, 0, false})) {
        fail(errors, stair_reason::kTopBlocked, centre);
        return false;
    }

    float Y = world.heightAt(centre) + (world.onStage(start) ? kTileDrop : 0.0f);
    StairPoint prev = p;
    // The gap between the latest step and the ground; the foot test uses what the last step leaves
    // here.
    float clearance = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        p = offset(p, s);
        Y -= kStepDrop;
        clearance = Y - world.heightAt(p);
        // Less than kTileDrop of room under the step is too little for a stage side to pass
        // beneath it.
        if (clearance + kSlack < kTileDrop) {
            const StairTile under = tileUnder(p);
            const std::uint8_t edge =
                stairEdgeUnder(p.x - static_cast<float>(under.x), p.y - static_cast<float>(under.y));
            if (world.stageSide(under, edge)) {
                fail(errors, stair_reason::kFloorInFront, p);
                return false;
            }
        }
        // Sampled at both ends of the step's width, since the ground may rise on one side alone.
        const float ga = world.heightAt(offset(p, w, -1));
        const float gb = world.heightAt(offset(p, w));
        const bool last = i == count - 1;
        if (last) {
            if (adjust) raiseToLastStep(world, tileUnder(offset(p, s)), Y);
            clearance = Y - world.heightAt(p);
        } else if (Y - ga < -kGroundSlack || Y - gb < -kGroundSlack) {
            if (!slopeUnderStep(world, tileUnder(p), d, i, Y, adjust)) {
                failAt(errors, stair_reason::kCannotFit, tileUnder(offset(prev, s, 2)));
                return false;
            }
            // Read again because slopeUnderStep may have moved the corners under p.
            clearance = Y - world.heightAt(p);
        }

        // The first step goes on the start's level and the others on the bottom's. In a run of one
        // step that step is laid as the top step, although it is also the last.
        if (i == 0) {
            if (!handOver(pieces, {product.topStepObject, p.x, p.y, L, d, Y, product.price, true, 0, false})) {
                fail(errors, stair_reason::kFirstStepRefused, {p.x, p.y, L});
                return false;
            }
        } else {
            const std::uint32_t guid =
                last && product.bottomStepObject != 0 ? product.bottomStepObject : product.stepObject;
            if (!handOver(pieces, {guid, p.x, p.y, M, d, Y, product.price, true, 0, false})) {
                fail(errors, stair_reason::kStepRefused, p);
                return false;
            }
            // Comes up once per tile, at its third step (i = 2, 6, 10). A run from level 2 to
            // level 0 gets placeholders on levels 1 and 2; the bottom's own level gets none.
            if (pieces && i % 4 == 2 && M != L) {
                // A placeholder holds each level the run passes through, from the second tile on marked 1024.
                const std::int64_t lowest = M < L ? std::int64_t{M} + 1 : L;
                const std::int64_t highest = M < L ? L : std::int64_t{M} - 1;
                const std::uint16_t flags = i > 3 ? 1024 : 0;
                for (std::int64_t level = lowest; level <= highest; ++level) {
                    const std::int32_t on = static_cast<std::int32_t>(level);
                    if (!pieces({product.placeholderObject, p.x, p.y, on, d, 0, 0, false, flags, true})) {
                        fail(errors, stair_reason::kPlaceholderRefused, {p.x, p.y, on});
                        return false;
                    }
                }
            }
        }
        prev = p;
    }

    // prev is the edge of the last step, so the landing's centre lies half a tile on, just as the
    // start's centre lies half a tile before the first step.
    const StairPoint foot = offset(prev, s, 2);
    const StairTile footTile = tileUnder(foot);
    if (!world.hasFloor(footTile) || world.poolBelow(footTile)) {
        failAt(errors, stair_reason::kNoFloorAtFoot, footTile);
        return false;
    }
    // A stage at the foot raises the surface by kTileDrop, which closes the gap under the last
    // step by as much.
    if (world.stageCorner(footStageCorner(footTile))) clearance -= kTileDrop;
    // A wider gap would leave the last step hanging above the ground.
    if (clearance > kGroundSlack) {
        fail(errors, stair_reason::kNoGround, foot);
        return false;
    }
    if (runCrossesWall(world, p0, prev)) {
        fail(errors, stair_reason::kWall, foot);
        return false;
    }
    if (adjust && !flat(world, footTile) && !fitCorners(world, footTile, d, 3, true, nullptr)) {
        failAt(errors, stair_reason::kCannotFit, footTile);
        return false;
    }
    // d ^ 4 turns the lower landing round to face the run: 0 and 4 change places, as do 2 and 6.
    if (!handOver(pieces, {product.landingObject, foot.x, foot.y, M, d ^ 4, 0, 0, false, 0, false})) {
        fail(errors, stair_reason::kBottomBlocked, foot);
        return false;
    }
    return true;
}

bool buildStairsDown(const StairWorld& world, const StairProduct& product, StairTile start, std::uint8_t side,
                     bool adjust, const StairPieceTest& pieces, std::vector<StairError>& errors) {
    // Both stages add to the same error list. wholeTiles is false in both calls, so the step count
    // is not stretched to full tiles past the bottom that was found.
    const std::optional<StairPoint> bottom = findStairBottom(world, product, start, side, false, errors);
    if (!bottom) return false;
    return buildStairs(world, product, start, side, false, *bottom, adjust, pieces, errors);
}

} // namespace wrn::content
