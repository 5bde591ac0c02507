/*
 * Finds where a straight flight of stairs going down from a start tile comes to rest.
 * findStairBottom has topHeight test the start tile and give the top height, then walks outward
 * tile by tile, first on the start level and then on the levels below, lowering the run by
 * kTileDrop per tile. Where a floor reaches the run, bottomAt places the bottom point and tests
 * the tile past it. Refusals on the start, first or exit tile end the search at once; the others
 * wait in Pending and are reported when no level gives a bottom.
 */
#include "content/build/stairs.h"

#include "content/build/stair_geometry.h"

#include <algorithm>
#include <cmath>

namespace wrn::content {

using namespace stairs_detail;

namespace {

// The one reason the search keeps while it goes on; water, pools and blocked steps overrule what came before.
struct Pending {
    std::int32_t reason = 0; // 0: none
    StairTile tile;

    void overrule(std::int32_t why, StairTile where) { reason = why, tile = where; }
    // Keeps the earliest reason: once a walk has left kNoGround here, a later offer changes
    // nothing.
    void offer(std::int32_t why, StairTile where) {
        if (reason == 0) overrule(why, where);
    }
};

// The height the run has to meet at a corner: a stage's top stands kTileDrop above the terrain
// height.
float stageLifted(const StairWorld& world, StairTile corner) {
    const float height = world.cornerHeight(corner);
    return world.stageCorner(corner) ? height + kTileDrop : height;
}

// Where the run meets a tile: its edge heights, and the front height it lands on.
struct Meeting {
    float back1 = 0;
    float back2 = 0;
    float front = 0;
};

// h is the run's height at the tile's back edge and K the one at its front edge.
Meeting meetingAt(const StairWorld& world, const RunCorners& c, float h, float K, bool cutting) {
    Meeting meeting;
    // Once the run cuts into the ground, the back edge counts as lying at h already. The caller's
    // test for a back corner below h + kSlack then holds by itself, and the front height alone
    // decides.
    meeting.back1 = cutting ? h : stageLifted(world, c.back1);
    meeting.back2 = cutting ? h : stageLifted(world, c.back2);
    const float f0 = world.cornerHeight(c.front0);
    const bool stage0 = world.stageCorner(c.front0);
    const float f3 = world.cornerHeight(c.front3);
    const bool stage3 = world.stageCorner(c.front3);
    const float lifted0 = stage0 ? f0 + kTileDrop : f0;
    const float lifted3 = stage3 ? f3 + kTileDrop : f3;
    const bool higherIs3 = lifted3 > lifted0;
    meeting.front = std::max(lifted0, lifted3);
    // A higher front corner of plain ground that may come down to the run counts at the lower height.
    const StairTile& higher = higherIs3 ? c.front3 : c.front0;
    const bool higherOnStage = higherIs3 ? stage3 : stage0;
    // With lifted heights 3 and 1, a plain corner at 3 that may move to K gives a front of 1; a
    // stage corner, or one that may not move, leaves it at 3.
    if (!higherOnStage && world.mayMoveCorner(higher, K)) meeting.front = std::min(lifted0, lifted3);
    return meeting;
}

bool frontMayLower(const StairWorld& world, const RunCorners& c, float K) {
    return world.mayMoveCorner(c.front0, K) && world.mayMoveCorner(c.front3, K);
}

// The checks on the start tile; its top height when they pass.
std::optional<float> topHeight(const StairWorld& world, const StairProduct& product, StairTile start, int direction,
                               std::vector<StairError>& errors) {
    if (!world.hasFloor(start)) {
        failAt(errors, stair_reason::kNoFloorAtStart, start);
        return std::nullopt;
    }
    if (underWater(world, start)) {
        failAt(errors, stair_reason::kUnderWater, start);
        return std::nullopt;
    }
    float top = 0;
    // A start tile that is not level can still carry the landing if fitCorners finds a height for
    // it, which it leaves in top.
    if (flat(world, start)) {
        top = world.heightAt(centreOf(start));
    } else if (!fitCorners(world, start, direction, 0, false, &top)) {
        failAt(errors, stair_reason::kStartNotLevel, start);
        return std::nullopt;
    }
    if (world.onStage(start)) top += kTileDrop;
    if (world.pieceBlocked(product.landingObject, start, direction)) {
        failAt(errors, stair_reason::kTopBlocked, start);
        return std::nullopt;
    }
    const RunCorners c = runCorners(start, direction);
    auto wallBetween = [&](StairTile a, StairTile b) {
        return world.hasWall(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                             static_cast<float>(b.y), start.level);
    };
    // The front edge and the two back-to-front lines tested here must be free of walls; the tile's
    // back edge and other sides do not matter to the run.
    if (wallBetween(c.front0, c.front3) || wallBetween(c.back1, c.front3) || wallBetween(c.back2, c.front0)) {
        failAt(errors, stair_reason::kWall, start);
        return std::nullopt;
    }
    return top;
}

// The bottom point on the tile where the run met a floor or the ground, after the checks on the tile past it.
std::optional<StairPoint> bottomAt(const StairWorld& world, const StairProduct& product, StairTile cur, Heading heading,
                                   float K, const Meeting& meeting, std::vector<StairError>& errors) {
    // The bottom is drawn back from the front edge by one kQuarter for each kStepDrop the floor
    // stands above K, so a floor two drops above K gives 2. The cap of 4 keeps the bottom within
    // this tile.
    const int quarterSteps = std::min(4, toInt32(std::rint((meeting.front - K) / kStepDrop)));
    StairPoint bottom{static_cast<float>(cur.x) + 0.5f + static_cast<float>(heading.dx) / 2,
                      static_cast<float>(cur.y) + 0.5f + static_cast<float>(heading.dy) / 2, cur.level};
    // Ground that falls away along the run leaves the bottom at the front edge; level or rising
    // ground takes it back to where the steps meet it.
    if (!(meeting.front + kSlack < std::max(meeting.back1, meeting.back2))) {
        bottom.x -= static_cast<float>(heading.dx) * static_cast<float>(quarterSteps) * kQuarter;
        bottom.y -= static_cast<float>(heading.dy) * static_cast<float>(quarterSteps) * kQuarter;
    }
    // The landing tile lies half a tile past the bottom. With quarterSteps at 0 that is the next
    // tile; at 4 the bottom is on cur's back edge and the tile tested is cur itself.
    const StairTile exit = tileUnder(
        {bottom.x + static_cast<float>(heading.dx) / 2, bottom.y + static_cast<float>(heading.dy) / 2, cur.level});
    std::int32_t refusal = 0;
    if (!world.tileInLot(exit)) {
        refusal = stair_reason::kBottomBlocked;
    } else if (underWater(world, exit)) {
        refusal = stair_reason::kUnderWater;
    } else if (world.poolBelow(exit)) {
        refusal = stair_reason::kOverPool;
    } else if (!fitCorners(world, exit, heading.direction, 3, false, nullptr) ||
               world.pieceBlocked(product.landingObject, exit, heading.direction)) {
        refusal = stair_reason::kBottomBlocked;
    }
    if (refusal != 0) {
        failAt(errors, refusal, exit);
        return std::nullopt;
    }
    return bottom;
}

} // namespace

std::optional<StairPoint> findStairBottom(const StairWorld& world, const StairProduct& product, StairTile start,
                                          std::uint8_t side, bool, std::vector<StairError>& errors) {
    const Heading heading = headingOf(side);
    const std::optional<float> top = topHeight(world, product, start, heading.direction, errors);
    if (!top) return std::nullopt;

    const StairTile first = moved(start, heading.dx, heading.dy);
    if (!world.tileInLot(first)) {
        failAt(errors, stair_reason::kStepRefused, first);
        return std::nullopt;
    }
    // Returns with no entry in errors, unlike the refusals above.
    if (start.level < world.lowestLevel) return std::nullopt;

    Pending pending;
    bool cutting = false;
    // The start level counts toward the limit: a limit of 3 from level 5 searches 5, 4 and 3. The
    // 64-bit arithmetic keeps a very low start level from overflowing.
    const std::int64_t deepest =
        std::max<std::int64_t>(world.lowestLevel, std::int64_t{start.level} - (kMaxStairSearchLevels - 1));
    for (std::int64_t level = start.level; level >= deepest; --level) {
        StairTile cur{first.x, first.y, static_cast<std::int32_t>(level)};
        // The same line of descent is tried against the floors of each level, so the height starts
        // over at the top.
        float h = *top;
        for (std::int32_t walked = 0; walked < kMaxStairSearchTiles && world.tileInLot(cur); ++walked) {
            // This break and the ones below end the walk on this level; the level beneath is still
            // tried.
            if (underWater(world, cur)) {
                pending.overrule(stair_reason::kUnderWater, cur);
                break;
            }
            if (world.poolBelow(cur)) {
                pending.overrule(stair_reason::kOverPool, cur);
                break;
            }
            if (world.pieceBlocked(product.stepObject, cur, heading.direction)) {
                pending.overrule(stair_reason::kBottomBlocked, cur);
                break;
            }
            const float K = h - kTileDrop; // the run's height at cur's front edge
            if (world.hasFloor(cur)) {
                const RunCorners c = runCorners(cur, heading.direction);
                const Meeting meeting = meetingAt(world, c, h, K, cutting);
                // The floor meets the run when a back corner lies below the run's back height and
                // the front is at or above K. A level floor at exactly K qualifies and puts the
                // bottom at the tile's front edge.
                if (std::min(meeting.back1, meeting.back2) < h + kSlack && meeting.front > K - kSlack) {
                    if (cur == first) {
                        // A floor met right in front of the start leaves no room to descend,
                        // unless its front corners can be lowered and the run dug into the ground.
                        if (!frontMayLower(world, c, K)) {
                            failAt(errors, stair_reason::kFloorInFront, cur);
                            return std::nullopt;
                        }
                        // Stays set for the tiles and levels that follow.
                        cutting = true;
                    } else if (flat(world, cur) || fitCorners(world, cur, heading.direction, 1, false, nullptr)) {
                        const std::optional<StairPoint> bottom =
                            bottomAt(world, product, cur, heading, K, meeting, errors);
                        if (!bottom) return std::nullopt;
                        // A step was blocked on a higher level before this bottom was found. From
                        // a stage, the caller then gets the point (-1, -1) on level 0 in place of
                        // the bottom, with nothing added to errors.
                        if (pending.reason == stair_reason::kBottomBlocked && world.onStage(start))
                            return StairPoint{-1, -1, 0};
                        return bottom;
                    } else if (frontMayLower(world, c, K)) {
                        cutting = true;
                    } else {
                        // Never the reason given in the end: the first tile in front has left one pending by now.
                        pending.offer(stair_reason::kCannotFit, cur);
                        break;
                    }
                }
            }
            pending.offer(stair_reason::kNoGround, cur);
            cur = moved(cur, heading.dx, heading.dy);
            h = K;
        }
    }
    if (pending.reason != 0) failAt(errors, pending.reason, pending.tile);
    return std::nullopt;
}

} // namespace wrn::content
