/*
 * Picks the side a run leaves its tile by, and answers the water, terrain and wall questions that
 * laying the run raises. A cursor position within the tile becomes a side, which is then corrected
 * from the floors and stage around the tile. Corner fitting sorts a tile's corners into front and
 * back for the run's direction, chooses one height and asks leave for each corner before moving
 * it. The wall test works in plan, on the walls of the levels the run spans. No state is kept
 * here: everything about the lot comes through StairWorld, and moveCorner is the one call that
 * changes it.
 */
#include "content/build/stairs.h"

#include "content/build/stair_geometry.h"

#include <algorithm>
#include <cmath>

namespace wrn::content {

using namespace stairs_detail;

// The two diagonals split the tile into four triangles: (0.2, 0.4) lies above the main one and
// below the other, so it gives 1. Ties go to the first test that holds, so the exact centre gives
// 2.
std::uint8_t stairEdgeUnder(float fx, float fy) {
    if (fx <= fy) return 1.0f - fx <= fy ? 2 : 1;
    return 1.0f - fx <= fy ? 4 : 8;
}

namespace {

// The sides across a side, in the order the side choice asks them.
bool sidesAcross(std::uint8_t side, std::uint8_t& first, std::uint8_t& second) {
    switch (side) {
    case 1:
        first = 2, second = 8;
        return true;
    case 2:
        first = 4, second = 1;
        return true;
    case 4:
        first = 8, second = 2;
        return true;
    case 8:
        first = 1, second = 4;
        return true;
    default:
        return false;
    }
}

// With open tiles on both sides the cursor picks the side it leans to.
std::uint8_t sideByCursor(std::uint8_t side, float fx, float fy) {
    switch (side) {
    case 1:
        return fy > 0.5f ? 2 : 8;
    case 2:
        return fx > 0.5f ? 4 : 1;
    case 4:
        return fy < 0.5f ? 8 : 2;
    default:
        return fx < 0.5f ? 1 : 4;
    }
}

StairTile toward(StairTile tile, std::uint8_t side) {
    const Heading heading = headingOf(side);
    return moved(tile, heading.dx, heading.dy);
}

} // namespace

// The given side stands when the tile has no floor, when the tile ahead has none, or when just one
// of the two is stage. Otherwise the way ahead is closed, and the floors on the other sides
// decide.
std::uint8_t pickStairEdge(const StairWorld& world, StairTile tile, std::uint8_t side, float fx, float fy) {
    if (!world.hasFloor(tile)) return side;
    const StairTile ahead = toward(tile, side);
    if (!world.hasFloor(ahead)) return side;
    if (world.onStage(tile) != world.onStage(ahead)) return side;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    // Also catches a side that is not 1, 2, 4 or 8: toward() then yields the tile itself, so the
    // tests above pass it through.
    if (!sidesAcross(side, first, second)) return side;
    const bool firstFloor = world.hasFloor(toward(tile, first));
    const bool secondFloor = world.hasFloor(toward(tile, second));
    if (firstFloor && secondFloor) return world.hasFloor(toward(tile, oppositeSide(side))) ? side : oppositeSide(side);
    // One side is closed, so the run takes the open one: for side 1 with floor towards 2 but not
    // towards 8, the answer is 8.
    if (firstFloor) return second;
    if (secondFloor) return first;
    return sideByCursor(side, fx, fy);
}

namespace stairs_detail {

bool underWater(const StairWorld& world, StairTile tile) {
    if (tile.level != 0) return false;
    // Corners outside the lot are skipped, so the water is not asked about them.
    for (const StairTile& corner : cornersInGridOrder(tile))
        if (world.cornerInLot(corner) && world.cornerUnderWater(corner.x, corner.y)) return true;
    return false;
}

bool flat(const StairWorld& world, StairTile tile) {
    const std::array<StairTile, 4> corners = cornersInGridOrder(tile);
    const float first = world.cornerHeight(corners[0]);
    // Heights are compared exactly, with no slack, so the slightest difference makes the tile not
    // flat.
    for (std::size_t i = 1; i < corners.size(); ++i)
        if (world.cornerHeight(corners[i]) != first) return false;
    return true;
}

namespace {

// Each corner in turn must be allowed to move to the height; with adjust it is moved before the next is asked.
bool bringTo(const StairWorld& world, std::initializer_list<StairTile> corners, float height, bool adjust) {
    for (const StairTile& corner : corners) {
        // A refusal stops the loop at once; with adjust, corners already handled keep their new
        // height.
        if (!world.mayMoveCorner(corner, height)) return false;
        if (adjust) world.moveCorner(corner, height);
    }
    return true;
}

} // namespace

bool fitCorners(const StairWorld& world, StairTile tile, int direction, int mode, bool adjust, float* height) {
    const RunCorners c = runCorners(tile, direction);
    float target = 0;
    bool fitted = false;
    if (mode == 0) {
        const float f0 = world.cornerHeight(c.front0);
        const float f3 = world.cornerHeight(c.front3);
        // The lower front corner rises to the higher; failing that, the higher comes down.
        StairTile chosen = f3 < f0 ? c.front3 : c.front0;
        StairTile other = f3 < f0 ? c.front0 : c.front3;
        // Whichever front corner is not chosen already stands at the target, so moving three
        // corners levels the tile. With fronts at 1.0 and 1.75 the first is raised to 1.75; if it
        // may not move, the second is lowered to 1.0.
        target = std::max(f0, f3);
        if (!world.mayMoveCorner(chosen, target)) {
            std::swap(chosen, other);
            target = std::min(f0, f3);
        }
        fitted = bringTo(world, {c.back1, c.back2, chosen}, target, adjust);
    } else {
        const float b1 = world.cornerHeight(c.back1);
        const float b2 = world.cornerHeight(c.back2);
        target = std::min(b1, b2);
        // Both front corners must accept the lower back height, or the higher one is tried for
        // both. The back corners are never moved in this mode.
        if (!(world.mayMoveCorner(c.front0, target) && world.mayMoveCorner(c.front3, target)))
            target = std::max(b1, b2);
        fitted = bringTo(world, {c.front0, c.front3}, target, adjust);
    }
    if (fitted && height) *height = target;
    return fitted;
}

namespace {

int signOf(double value) { return (value > 0) - (value < 0); }

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool sameWithin(float a, float b) {
    // The tolerance grows with the coordinate: about 0.0004 at 100, and none at 0.
    const double larger = std::max(std::fabs(static_cast<double>(a)), std::fabs(static_cast<double>(b)));
    return std::fabs(static_cast<double>(a) - b) <= 4e-6 * larger;
}

// Opposite signs, or both zero: the pair straddles the line or lies on it.
bool straddles(int first, int second) { return first == -second; }

// Where a run lies along a wall's line it crosses the wall only where the two overlap: sharing one end point, or
// lying apart on the line, is no crossing. A run that is a single point crosses a wall it lies strictly inside.
bool overlapsAlongLine(double px, double py, double qx, double qy, const StairWorld::Wall& wall) {
    const double runX = qx - px;
    const double runY = qy - py;
    const double runSquared = runX * runX + runY * runY;
    // Happens when the ends differ in level alone; there is then no direction to measure along, so
    // the point is placed on the wall instead.
    if (runSquared == 0) {
        const double wallX = static_cast<double>(wall.x1) - wall.x0;
        const double wallY = static_cast<double>(wall.y1) - wall.y0;
        const double wallSquared = wallX * wallX + wallY * wallY;
        if (wallSquared == 0) return false;
        const double at = ((px - wall.x0) * wallX + (py - wall.y0) * wallY) / wallSquared;
        return at > 0 && at < 1;
    }
    const double at0 = ((wall.x0 - px) * runX + (wall.y0 - py) * runY) / runSquared;
    const double at1 = ((wall.x1 - px) * runX + (wall.y1 - py) * runY) / runSquared;
    // Both ends are measured in run lengths, and the strict comparison rejects mere touching. For
    // a run from 0 to 2, a wall from 2 to 3 gives 1 and 1.5, no overlap; one from 1 to 3 gives 0.5
    // and 1.5, an overlap.
    return std::min(1.0, std::max(at0, at1)) > std::max(0.0, std::min(at0, at1));
}

} // namespace

bool runCrossesWall(const StairWorld& world, StairPoint from, StairPoint to) {
    if (from.level == to.level && sameWithin(from.x, to.x) && sameWithin(from.y, to.y)) return false;
    const std::vector<StairWorld::Wall> walls = world.walls();
    if (walls.empty()) return false;

    // The end levels' run reaches a quarter tile past both ends, where the landings stand.
    const double runX = static_cast<double>(to.x) - from.x;
    const double runY = static_cast<double>(to.y) - from.y;
    const double length = std::hypot(runX, runY);
    const double ux = length > 0 ? runX / length : 0;
    const double uy = length > 0 ? runY / length : 0;
    const int lowLevel = std::min(from.level, to.level);
    const int highLevel = std::max(from.level, to.level);

    for (const StairWorld::Wall& wall : walls) {
        if (wall.level < lowLevel || wall.level > highLevel) continue;
        // For a run from x = 2.5 on level 1 to x = 5.5 on level 0, walls of level 1 are tested
        // against 2.25 to 5.5 and those of level 0 against 2.5 to 5.75. Levels in between get the
        // unextended run.
        const bool extendFrom = wall.level == from.level;
        const bool extendTo = wall.level == to.level;
        const double px = extendFrom ? from.x - ux * kQuarter : from.x;
        const double py = extendFrom ? from.y - uy * kQuarter : from.y;
        const double qx = extendTo ? to.x + ux * kQuarter : to.x;
        const double qy = extendTo ? to.y + uy * kQuarter : to.y;

        const int end0Side = signOf(cross(qx - px, qy - py, wall.x0 - px, wall.y0 - py));
        const int end1Side = signOf(cross(qx - px, qy - py, wall.x1 - px, wall.y1 - py));
        const double wallX = static_cast<double>(wall.x1) - wall.x0;
        const double wallY = static_cast<double>(wall.y1) - wall.y0;
        const int pSide = signOf(cross(wallX, wallY, px - wall.x0, py - wall.y0));
        const int qSide = signOf(cross(wallX, wallY, qx - wall.x0, qy - wall.y0));
        // Each segment must have its ends on opposite sides of the other's line, so a run that
        // merely ends on a wall's line does not cross it.
        if (!straddles(end0Side, end1Side) || !straddles(pSide, qSide)) continue;
        const bool collinear = end0Side == 0 && end1Side == 0 && pSide == 0 && qSide == 0;
        if (!collinear || overlapsAlongLine(px, py, qx, qy, wall)) return true;
    }
    return false;
}

} // namespace stairs_detail

} // namespace wrn::content
