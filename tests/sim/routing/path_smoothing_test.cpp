/*
 * Runs the passes that rework a route's waypoints in place, first one by one and then together
 * through smoothPath. The passes lay points clear of obstacles, drop needless turns, split long
 * legs, round corners and pull waypoints toward the headings at the ends. Each test builds a small
 * grid, wraps it with a passage function in a RouteLines, and compares positions, costs and holds
 * after the pass. Where a result depends on the grid's own line queries, the expected value is
 * taken from the same RouteLines rather than written as a number.
 */
#include "sim/routing/path_smoothing.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using Kind = WaypointKind;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
// Pi / 180, to write headings in degrees where the code works in radians.
constexpr float kDegree = 0.017453292f;

// Heading, holds, level, portal and door keep the defaults of RouteWaypoint, so a test sets only
// the ones it is about.
RouteWaypoint waypoint(float x, float y, Kind kind = Kind::CellEntry, float cost = 0.0f) {
    RouteWaypoint w;
    w.x = x;
    w.y = y;
    w.kind = kind;
    w.cost = cost;
    return w;
}

// Floor over an 8 x 8 level with a wall on the tile (2, 2).
RouteGrid wallLevel() {
    RouteGrid grid(8, 8);
    grid.add(floorItem({0, 0, 8, 8}));
    grid.add(wallItem({2, 2, 3, 3}));
    return grid;
}

// Plain floor, split into leaves so that the line queries see them.
RouteGrid openLevel() {
    RouteGrid grid(8, 8);
    grid.add(floorItem({0, 0, 8, 8}));
    grid.add(floorItem({0, 0, 4, 4}));
    return grid;
}

// The passage of the grid's own leaves, with the leaves at the given points closed as well.
std::function<LeafPassage(int)> closing(const RouteGrid& grid, std::vector<std::pair<float, float>> points) {
    std::set<int> closed;
    // Two points in the same leaf collapse into one entry of the set.
    for (const auto& [x, y] : points)
        closed.insert(grid.leafAt(x, y));
    // The set is copied into the function but the grid is captured by reference, so the grid must
    // outlive any RouteLines built with it.
    return [&grid, closed](int leaf) {
        if (closed.count(leaf)) return LeafPassage{false, 1.0};
        return passageOf(grid)(leaf);
    };
}

// NaN is unequal to itself, so a plain comparison would report a change in a waypoint whose NaN
// was left alone.
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Only x, y and cost go through sameFloat, because those are the fields the tests fill with NaN. A
// NaN in heading or in a hold would make two equal waypoints differ here.
bool identical(const RouteWaypoint& a, const RouteWaypoint& b) {
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.cost, b.cost) && a.kind == b.kind &&
           a.heading == b.heading && a.hold == b.hold && a.holdFromStart == b.holdFromStart &&
           a.holdFromEnd == b.holdFromEnd && a.level == b.level && a.portal == b.portal && a.door == b.door;
}

// EXPECT_FLOAT_EQ allows 4 units in the last place, which absorbs the rounding between a formula
// written here and the one in the pass.
void expectAt(const RouteWaypoint& w, float x, float y, const std::string& what) {
    EXPECT_FLOAT_EQ(w.x, x) << what;
    EXPECT_FLOAT_EQ(w.y, y) << what;
}

// Exact comparison, without tolerance, for routes that went through the same arithmetic or none at
// all. Heading, hold, level, portal and door are not compared. The size check comes first because
// std::equal with three iterators would otherwise read past the end of a shorter b.
bool samePlaces(const std::vector<RouteWaypoint>& a, const std::vector<RouteWaypoint>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
               return p.x == q.x && p.y == q.y && p.kind == q.kind && p.cost == q.cost &&
                      p.holdFromStart == q.holdFromStart && p.holdFromEnd == q.holdFromEnd;
           });
}

TEST(LayClearOfObstaclesTest, laysPushedPointsEveryEighthAlongABlockedLeg) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    // Grazing the wall 0.03 below it: blocked at margin 0.04. Length 2, so each step is 1/16 of the leg.
    std::vector<RouteWaypoint> route{waypoint(1.5f, 1.97f, Kind::Start), waypoint(3.5f, 1.97f, Kind::Goal, 7.0f)};
    // Set on the goal to show at the laid points that they take the cost of the waypoint ending
    // their leg, 7, but not its heading.
    route[1].heading = 1.0f;
    layClearOfObstacles(route, lines);
    ASSERT_EQ(route.size(), 16u);
    expectAt(route.front(), 1.5f, 1.97f, "start");
    expectAt(route.back(), 3.5f, 1.97f, "goal");
    // The last laid point is k = 14 at x = 1.5 + 14 * 0.125 = 3.25. No point stands at 3.375, one
    // step before the goal, so the route has 1 + 14 + 1 = 16 waypoints.
    for (int k = 1; k <= 14; ++k) {
        const RouteWaypoint& laid = route[static_cast<std::size_t>(k)];
        // The last argument is the clearance. Below the wall's edge at y = 2 it gives 2 - 0.0625 =
        // 1.9375, the value checked for point 4.
        const auto [x, y] = lines.pushClear(1.5f + 0.125f * static_cast<float>(k), 1.97f, 0.0625f);
        expectAt(laid, x, y, "point " + std::to_string(k));
        EXPECT_EQ(laid.kind, Kind::CellEntry);
        EXPECT_EQ(laid.heading, RouteWaypoint::kNoHeading);
        EXPECT_EQ(laid.cost, 7.0f);
    }
    expectAt(route[4], 2.0f, 1.9375f, "a point pushed out below the wall");
    expectAt(route[1], 1.625f, 1.97f, "a point beyond the clearance");
}

TEST(LayClearOfObstaclesTest, laysNothingAlongALegShorterThanAQuarterTile) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    struct Row {
        float length;
        std::size_t count;
    };
    // Both legs start at x = 1.9 and end inside the wall, at 2.14 and 2.16, so both are blocked
    // and the length alone decides whether a point is laid.
    const Row rows[] = {{0.24f, 2}, {0.26f, 3}};
    for (const Row& row : rows) {
        std::vector<RouteWaypoint> route{waypoint(1.9f, 2.5f, Kind::Start), waypoint(1.9f + row.length, 2.5f)};
        layClearOfObstacles(route, lines);
        EXPECT_EQ(route.size(), row.count) << row.length;
        expectAt(route.back(), 1.9f + row.length, 2.5f, "the last waypoint is never pushed");
    }
}

TEST(LayClearOfObstaclesTest, pushesTheWaypointsThatMayMove) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    struct Row {
        Kind kind;
        bool pushed;
    };
    const Row rows[] = {{Kind::CellEntry, true},        {Kind::DoorApproach, true},   {Kind::DoorCrossing, true},
                        {Kind::PortalDeparture, false}, {Kind::PortalArrival, false}, {Kind::Goal, false}};
    // The middle waypoint is 0.05 from the wall's side at x = 2. That is less than the clearance
    // of 0.0625, so a movable one goes to 2 - 0.0625 = 1.9375, but more than the legs' margin of
    // 0.04, so the size stays 3.
    for (const Row& row : rows) {
        // In the wall's clearance but clear of the legs' margin, so the legs lay nothing.
        std::vector<RouteWaypoint> route{waypoint(0.5f, 2.5f, Kind::Start), waypoint(1.95f, 2.5f, row.kind),
                                         waypoint(0.5f, 4.5f, Kind::Goal)};
        layClearOfObstacles(route, lines);
        ASSERT_EQ(route.size(), 3u);
        expectAt(route[1], row.pushed ? 1.9375f : 1.95f, 2.5f, std::to_string(static_cast<int>(row.kind)));
    }
    // The first waypoint stays even inside the wall.
    std::vector<RouteWaypoint> route{waypoint(2.1f, 2.5f, Kind::CellEntry), waypoint(2.1f, 0.5f, Kind::Goal)};
    layClearOfObstacles(route, lines);
    expectAt(route.front(), 2.1f, 2.5f, "first");
}

TEST(LayClearOfObstaclesTest, aPortalArrivalIsCopiedWithNothingLaidBeforeIt) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    std::vector<RouteWaypoint> route{waypoint(1.5f, 1.97f, Kind::Start), waypoint(3.5f, 1.97f, Kind::PortalArrival),
                                     waypoint(1.5f, 1.97f, Kind::Goal)};
    layClearOfObstacles(route, lines);
    // Nothing on the way to the arrival; on the way back the same 14 points as from a start.
    ASSERT_EQ(route.size(), 17u);
    // The leg into the arrival grazes the wall just as the leg out of it does, so the arrival
    // standing at index 1 shows that its kind, and not a clear way, kept points from being laid.
    EXPECT_EQ(route[1].kind, Kind::PortalArrival);
    expectAt(route[1], 3.5f, 1.97f, "arrival");
    expectAt(route[2], 3.375f, 1.97f, "the first point after the arrival");
}

TEST(LayClearOfObstaclesTest, laysNoPointPastFourThousandNinetySix) {
    RouteGrid grid(256, 256);
    grid.add(floorItem({0, 0, 256, 256}));
    grid.add(wallItem({100, 2, 101, 3}));
    const RouteLines lines{grid, passageOf(grid)};
    // Three long legs grazing the wall would lay some 6000 points, 1/8 tile apart.
    std::vector<RouteWaypoint> route{waypoint(1, 1.97f, Kind::Start), waypoint(250, 1.97f), waypoint(1, 1.97f),
                                     waypoint(250, 1.97f, Kind::Goal)};
    // The cap is reached only if the long legs count as blocked, since a clear leg gets no points.
    // Each is 249 tiles long and asks for about 249 * 8 = 1992 points.
    ASSERT_TRUE(lines.blocked(1, 1.97f, 250, 1.97f, 0.04f));
    layClearOfObstacles(route, lines);
    // The goal is added even when the cap is reached, so the route can hold one waypoint more than
    // the cap and still ends where it should.
    ASSERT_EQ(route.size(), 4097u); // 4096, then the goal
    EXPECT_EQ(route.back().kind, Kind::Goal);
    // The first two legs use up nearly 4000 points, so the cap falls within the third. Its last
    // laid point must lie strictly between that leg's ends.
    EXPECT_LT(route[4095].x, 250.0f);
    EXPECT_GT(route[4095].x, 1.0f);
}

TEST(LayClearOfObstaclesTest, prunesCrowdedPointsOnlyWhereTheLegPastThemIsClear) {
    RouteGrid grid = openLevel();
    grid.add(floorItem({1, 1, 1.125f, 1.125f})); // a leaf of its own at (1, 1)
    // The corner is only 0.045 from both of its neighbours, which is what makes it a candidate for
    // pruning.
    const auto route = [] {
        return std::vector<RouteWaypoint>{waypoint(0.955f, 1.0f, Kind::Start), waypoint(0.955f, 0.955f),
                                          waypoint(1.0f, 0.955f, Kind::Goal)};
    };
    std::vector<RouteWaypoint> open = route();
    layClearOfObstacles(open, RouteLines{grid, passageOf(grid)});
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].kind, Kind::Goal);

    // With the leaf closed, the corner is pushed clear and kept: the leg past it would graze the leaf.
    std::vector<RouteWaypoint> cornered = route();
    // The leg from (0.955, 1) to (1, 0.955) passes the leaf's corner at (1, 1) at 0.045 / sqrt(2),
    // about 0.032. That is inside the margin of 0.04, so the corner between them has to stay.
    layClearOfObstacles(cornered, RouteLines{grid, closing(grid, {{1.06f, 1.06f}})});
    ASSERT_EQ(cornered.size(), 3u);
    // Only y moves, from 0.955 to 1 - 0.0625 = 0.9375, away from the leaf's lower edge.
    expectAt(cornered[1], 0.955f, 0.9375f, "corner");

    // A door's points are never pruned.
    std::vector<RouteWaypoint> door = route();
    door[1].kind = Kind::DoorApproach;
    layClearOfObstacles(door, RouteLines{grid, passageOf(grid)});
    EXPECT_EQ(door.size(), 3u);
}

TEST(KeepTurnsTest, dropsTurnsADirectLegSkipsAndCarriesTheSaving) {
    const RouteGrid grid = openLevel();
    const RouteLines lines{grid, passageOf(grid)};
    // The direct leg is 2.83 tiles long. The rows need its cost to lie between 1 and 4, the two
    // goal costs, so that one detour is dearer than it and the other cheaper.
    const double direct = lines.cost(0.5f, 0.5f, 2.5f, 2.5f);
    struct Row {
        const char* name;
        Kind kind;
        float turnX, turnY;
        float goalCost;
        bool kept;
    };
    // The third row has the cheap goal cost of the second, yet its turn is dropped: it lies 0.05
    // from the start, and that closeness outweighs the cost. A door's turn stays even when the
    // direct leg is cheaper.
    const Row rows[] = {
        {"a detour dearer than the direct leg", Kind::CellEntry, 2.5f, 0.5f, 4.0f, false},
        {"a detour within the saving", Kind::CellEntry, 2.5f, 0.5f, 1.0f, true},
        {"a turn close to the last one", Kind::CellEntry, 0.55f, 0.5f, 1.0f, false},
        {"a door's turn", Kind::DoorApproach, 2.5f, 0.5f, 4.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<RouteWaypoint> route{waypoint(0.5f, 0.5f, Kind::Start, 0.0f),
                                         waypoint(row.turnX, row.turnY, row.kind, 2.0f),
                                         waypoint(2.5f, 2.5f, Kind::Goal, row.goalCost)};
        keepTurns(route, lines);
        ASSERT_EQ(route.size(), row.kept ? 3u : 2u);
        // The start costs 0, so once the turn is gone the goal's cost is that of the direct leg
        // alone. In the third row this raises it above the 1 it came with.
        const float goalCost = row.kept ? row.goalCost : static_cast<float>(direct);
        EXPECT_FLOAT_EQ(route.back().cost, goalCost);
    }
}

TEST(KeepTurnsTest, keepsATurnWhenTheDirectLegCannotBePaid) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    // The direct leg from (1.5, 2.5) to (3.5, 2.5) runs through the middle of the wall. The goal
    // cost of 50 makes the detour look very dear, so only the blocked leg can be what keeps the
    // turn.
    std::vector<RouteWaypoint> route{waypoint(1.5f, 2.5f, Kind::Start), waypoint(2.5f, 1.5f, Kind::CellEntry, 5.0f),
                                     waypoint(3.5f, 2.5f, Kind::Goal, 50.0f)};
    keepTurns(route, lines);
    EXPECT_EQ(route.size(), 3u);
    EXPECT_EQ(route.back().cost, 50.0f);
}

TEST(KeepTurnsTest, keptWaypointsCarryEverySavingBeforeThem) {
    const RouteGrid grid = openLevel();
    const RouteLines lines{grid, passageOf(grid)};
    // The door's waypoint cannot be dropped, so it ends one direct leg and begins the next. The
    // cell entries on both sides of it go, leaving start, door and goal.
    std::vector<RouteWaypoint> route{
        waypoint(0.5f, 0.5f, Kind::Start, 0.0f), waypoint(2.5f, 0.5f, Kind::CellEntry, 2.0f),
        waypoint(2.5f, 2.5f, Kind::DoorApproach, 4.0f), waypoint(0.5f, 2.5f, Kind::CellEntry, 6.0f),
        waypoint(0.5f, 4.5f, Kind::Goal, 8.0f)};
    keepTurns(route, lines);
    ASSERT_EQ(route.size(), 3u);
    // The change made by dropping the first turn: the cost of the direct leg less the 4 the route
    // paid up to the door. It is negative when the direct leg is cheaper, and is added to the
    // door's cost.
    const double first = lines.cost(0.5f, 0.5f, 2.5f, 2.5f) - 4.0;
    const float door = static_cast<float>(4.0 + first);
    EXPECT_FLOAT_EQ(route[1].cost, door);
    const double second = lines.cost(2.5f, 2.5f, 0.5f, 4.5f) - (8.0 - static_cast<double>(door));
    EXPECT_FLOAT_EQ(route[2].cost, static_cast<float>(8.0 + first + second));
}

TEST(SplitLongLegsTest, halvesLegsUntilNoneIsLongerThanHalfATile) {
    std::vector<RouteWaypoint> route{waypoint(0, 0, Kind::Start, 0.0f), waypoint(10, 0, Kind::Goal, 3.0f)};
    route[1].heading = 2.0f;
    splitLongLegs(route);
    // Halving 10 gives 5, 2.5, 1.25, 0.625 and 0.3125. Since 0.625 is still over half a tile the
    // fifth halving is needed, which makes 32 legs and 33 waypoints.
    ASSERT_EQ(route.size(), 33u);
    for (std::size_t i = 1; i < route.size(); ++i) {
        EXPECT_FLOAT_EQ(route[i].x - route[i - 1].x, 0.3125f);
        // The last waypoint is the goal itself, which keeps its own kind and heading, so the
        // checks for inserted points stop before it.
        if (i + 1 == route.size()) break;
        EXPECT_EQ(route[i].kind, Kind::CellEntry);
        EXPECT_EQ(route[i].heading, RouteWaypoint::kNoHeading);
        EXPECT_EQ(route[i].cost, 3.0f);
    }
    EXPECT_EQ(route.back().heading, 2.0f);
}

TEST(SplitLongLegsTest, neverSplitsTheLegIntoAPortalArrival) {
    std::vector<RouteWaypoint> route{waypoint(0, 0, Kind::Start), waypoint(3, 0, Kind::PortalArrival),
                                     waypoint(3, 3, Kind::Goal)};
    splitLongLegs(route);
    // The 3 tiles into the arrival stay one leg. The 3 tiles after it halve to 1.5, 0.75 and
    // 0.375, which is 8 legs, so the route has 2 + 8 = 10 waypoints.
    ASSERT_EQ(route.size(), 10u);
    EXPECT_EQ(route[1].kind, Kind::PortalArrival);
    EXPECT_FLOAT_EQ(route[2].y, 0.375f);
}

TEST(SplitLongLegsTest, stopsSplittingAtFourThousandNinetyFiveWaypoints) {
    std::vector<RouteWaypoint> route;
    for (int i = 0; i < 4000; ++i)
        route.push_back(waypoint(static_cast<float>(i), 0.0f));
    splitLongLegs(route);
    ASSERT_EQ(route.size(), 4095u);
    for (std::size_t i = 1; i < route.size(); ++i) {
        // There is room for 4095 - 4000 = 95 new waypoints. They go to the legs at the front, each
        // cut into two halves of 0.5, so the first 2 * 95 = 190 legs are short and the rest keep
        // their length of 1.
        EXPECT_FLOAT_EQ(route[i].x - route[i - 1].x, i <= 190 ? 0.5f : 1.0f) << i;
    }
    // A single waypoint has no leg, so nothing is split.
    std::vector<RouteWaypoint> one{waypoint(0, 0)};
    splitLongLegs(one);
    EXPECT_EQ(one.size(), 1u);
}

TEST(RoundCornersTest, movesACornerTowardTheMiddleOfItsNeighbours) {
    RouteGrid grid = openLevel();
    // Its edge at x = 4 lies between the first two waypoints of the uneven rows, so their legs
    // change cost on the way without being blocked.
    grid.add(floorItem({4, 0, 5, 8}, 3.0f)); // a dearer strip
    const RouteLines lines{grid, passageOf(grid)};
    struct Row {
        const char* name;
        float x0, y0, x, y, x1, y1;
        Kind kind;
        LegTest legs;
        float holdFromStart, holdFromEnd;
        Holds holds;
        float wantX, wantY;
    };
    // A corner moves by the given share of the way to its neighbours' middle: from y = 1.5 toward
    // 0.5 at 0.45 gives 1.05. A move of 0.005 * 0.45 = 0.00225 is too small to be made, while
    // 0.006 * 0.45 = 0.0027 is made. With holds in use the larger of the two shrinks the share:
    // holds of 0.5 and 0.2 leave 0.45 * (1 - 0.5) = 0.225, so y = 1.275.
    const Row rows[] = {
        {"a plain corner", 0.5f, 0.5f, 1.5f, 1.5f, 2.5f, 0.5f, Kind::CellEntry, LegTest::EvenCost, 0, 0, Holds::Ignored,
         1.5f, 1.05f},
        {"a door's corner", 0.5f, 0.5f, 1.5f, 1.5f, 2.5f, 0.5f, Kind::DoorCrossing, LegTest::EvenCost, 0, 0,
         Holds::Ignored, 1.5f, 1.05f},
        {"a portal end", 0.5f, 0.5f, 1.5f, 1.5f, 2.5f, 0.5f, Kind::PortalDeparture, LegTest::EvenCost, 0, 0,
         Holds::Ignored, 1.5f, 1.5f},
        {"a move of 0.00225", 0.5f, 0.5f, 1.5f, 0.505f, 2.5f, 0.5f, Kind::CellEntry, LegTest::EvenCost, 0, 0,
         Holds::Ignored, 1.5f, 0.505f},
        {"a move of 0.0027", 0.5f, 0.5f, 1.5f, 0.506f, 2.5f, 0.5f, Kind::CellEntry, LegTest::EvenCost, 0, 0,
         Holds::Ignored, 1.5f, 0.5033f},
        {"legs of uneven cost", 3.5f, 0.5f, 4.5f, 1.5f, 5.5f, 0.5f, Kind::CellEntry, LegTest::EvenCost, 0, 0,
         Holds::Ignored, 4.5f, 1.5f},
        {"legs of uneven cost, only not blocked", 3.5f, 0.5f, 4.5f, 1.5f, 5.5f, 0.5f, Kind::CellEntry, LegTest::Blocked,
         0, 0, Holds::Ignored, 4.5f, 1.05f},
        {"half held", 0.5f, 0.5f, 1.5f, 1.5f, 2.5f, 0.5f, Kind::CellEntry, LegTest::EvenCost, 0.5f, 0.2f, Holds::Used,
         1.5f, 1.275f},
        {"held whole", 0.5f, 0.5f, 1.5f, 1.5f, 2.5f, 0.5f, Kind::CellEntry, LegTest::EvenCost, 0, 1.0f, Holds::Used,
         1.5f, 1.5f},
        {"holds not asked for", 0.5f, 0.5f, 1.5f, 1.5f, 2.5f, 0.5f, Kind::CellEntry, LegTest::EvenCost, 0, 1.0f,
         Holds::Ignored, 1.5f, 1.05f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<RouteWaypoint> route{waypoint(row.x0, row.y0, Kind::Start), waypoint(row.x, row.y, row.kind),
                                         waypoint(row.x1, row.y1, Kind::Goal)};
        route[1].holdFromStart = row.holdFromStart;
        route[1].holdFromEnd = row.holdFromEnd;
        roundCorners(route, lines, 0.45f, row.legs, row.holds);
        ASSERT_EQ(route.size(), 3u);
        expectAt(route[0], row.x0, row.y0, "first");
        expectAt(route[1], row.wantX, row.wantY, "corner");
        expectAt(route[2], row.x1, row.y1, "last");
    }
}

TEST(RoundCornersTest, keepsACornerWhoseNewLegWouldBeBlocked) {
    // Rounding the corner at the wall's corner would cut into the wall.
    const auto route = [] {
        return std::vector<RouteWaypoint>{waypoint(1.9f, 2.9f, Kind::Start), waypoint(1.9f, 1.9f),
                                          waypoint(2.9f, 1.9f, Kind::Goal)};
    };
    const RouteGrid walled = wallLevel();
    std::vector<RouteWaypoint> blocked = route();
    // The neighbours' middle is (2.4, 2.4), so the corner would go to 1.9 + 0.45 * 0.5 = 2.125 on
    // both axes, which is inside the wall.
    roundCorners(blocked, RouteLines{walled, passageOf(walled)}, 0.45f, LegTest::Blocked, Holds::Ignored);
    expectAt(blocked[1], 1.9f, 1.9f, "blocked by the wall");

    const RouteGrid open = openLevel();
    std::vector<RouteWaypoint> free = route();
    roundCorners(free, RouteLines{open, passageOf(open)}, 0.45f, LegTest::Blocked, Holds::Ignored);
    expectAt(free[1], 2.125f, 2.125f, "without the wall");
}

TEST(HoldToEndsTest, theAllClearHeadingMovesNothingAndClearsTheHolds) {
    const RouteGrid grid = openLevel();
    const RouteLines lines{grid, passageOf(grid)};
    std::vector<RouteWaypoint> route{waypoint(0.5f, 0.5f, Kind::Start), waypoint(1.5f, 1.5f), waypoint(2.5f, 1.0f),
                                     waypoint(3.5f, 2.5f, Kind::Goal)};
    // Stale holds from an earlier run. The pass has to reset them even when it moves nothing,
    // because roundCorners reads them afterwards under Holds::Used.
    for (RouteWaypoint& w : route) {
        w.holdFromStart = 0.7f;
        w.holdFromEnd = 0.4f;
    }
    const std::vector<RouteWaypoint> before = route;
    holdToEnds(route, lines, RouteHeading{});
    ASSERT_EQ(route.size(), before.size());
    for (std::size_t i = 0; i < route.size(); ++i) {
        expectAt(route[i], before[i].x, before[i].y, std::to_string(i));
        EXPECT_EQ(route[i].holdFromStart, 0.0f);
        EXPECT_EQ(route[i].holdFromEnd, 0.0f);
    }
}

TEST(HoldToEndsTest, anExplicitStartHeadingPullsTheFirstWaypointsOntoIt) {
    const RouteGrid grid = openLevel();
    const RouteLines lines{grid, passageOf(grid)};
    std::vector<RouteWaypoint> route{waypoint(1, 1, Kind::Start), waypoint(2, 2), waypoint(3, 2),
                                     waypoint(4, 2, Kind::Goal)};
    // A heading on the waypoint itself takes effect although the RouteHeading passed in does not
    // ask for derived ones. The goal has none, so the backward holds stay 0.
    route[0].heading = 0.0f; // along +x
    route[0].hold = 1.0f;
    holdToEnds(route, lines, RouteHeading{});
    // The pull fades by a factor of 0.35 per tile walked: the first waypoint is sqrt(2) from the
    // start, giving about 0.227, and the second one tile further, giving about 0.079.
    const float first = std::pow(0.35f, std::sqrt(2.0f));
    const float second = first * 0.35f;
    EXPECT_FLOAT_EQ(route[1].holdFromStart, first);
    EXPECT_FLOAT_EQ(route[2].holdFromStart, second);
    EXPECT_EQ(route[1].holdFromEnd, 0.0f);
    // The pull aims at the point on the start's heading line that is as far from the start as the
    // waypoint is, here (1 + sqrt(2), 1). Blending it with (2, 2) by the weight gives about (2.09,
    // 1.77).
    expectAt(route[1], 1 + std::sqrt(2.0f) * first + (1 - first), 1 + (1 - first), "first");
    expectAt(route[2], 1 + std::sqrt(5.0f) * second + 2 * (1 - second), 1 + (1 - second), "second");
    expectAt(route[0], 1, 1, "start");
    expectAt(route[3], 4, 2, "goal");
}

TEST(HoldToEndsTest, derivedHeadingsPullWithTheirOwnWeights) {
    const RouteGrid grid = openLevel();
    const RouteLines lines{grid, passageOf(grid)};
    std::vector<RouteWaypoint> route{waypoint(1, 1, Kind::Start), waypoint(2, 1), waypoint(3, 2),
                                     waypoint(4, 2, Kind::Goal)};
    RouteHeading derived;
    derived.derive = true;
    holdToEnds(route, lines, derived);
    // The start leaves along its first leg at 0.2, the goal is reached along its last leg at 1.
    const float forward1 = 0.2f * 0.35f;
    const float forward2 = forward1 * std::pow(0.35f, std::sqrt(2.0f));
    const float backward2 = 0.35f;
    const float backward1 = backward2 * std::pow(0.35f, std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(route[1].holdFromStart, forward1);
    EXPECT_FLOAT_EQ(route[2].holdFromStart, forward2);
    EXPECT_FLOAT_EQ(route[1].holdFromEnd, backward1);
    EXPECT_FLOAT_EQ(route[2].holdFromEnd, backward2);
    // Waypoint 1 lies on the start's line, so its forward pull is itself; its backward pull lies on the goal's
    // line, sqrt(5) back from the goal.
    const float pullX = (4 - std::sqrt(5.0f)) * backward1 + 2 * (1 - backward1);
    const float pullY = 2 * backward1 + 1 * (1 - backward1);
    // Both ends pull on this waypoint, so the two pulled points are averaged by their weights: (2,
    // 1) at 0.07 and about (1.98, 1.08) at 0.079 give about (1.99, 1.04).
    expectAt(route[1], (2 * forward1 + pullX * backward1) / (forward1 + backward1),
             (1 * forward1 + pullY * backward1) / (forward1 + backward1), "first");
}

TEST(HoldToEndsTest, takesAThirdOfABlockedPullOrNothing) {
    RouteGrid grid = openLevel();
    // Two small leaves that can be closed separately: the leg to the whole pull crosses this one,
    // and the point a third of the way lies in the next.
    grid.add(floorItem({1, 0.625f, 1.125f, 0.75f}));
    grid.add(floorItem({1, 0.875f, 1.125f, 1.0f}));
    const auto route = [] {
        std::vector<RouteWaypoint> made{waypoint(0, 0, Kind::Start), waypoint(1, 1), waypoint(2, 1),
                                        waypoint(3, 1, Kind::Goal)};
        made[0].heading = 0.0f;
        made[0].hold = 1.0f;
        return made;
    };
    const float weight = std::pow(0.35f, std::sqrt(2.0f));
    // About (1.09, 0.77). The leg to it from (0, 0) is at y = 0.707 where x = 1, between the first
    // leaf's edges at 0.625 and 0.75.
    const float jx = std::sqrt(2.0f) * weight + (1 - weight);
    const float jy = 1 - weight;

    std::vector<RouteWaypoint> free = route();
    holdToEnds(free, RouteLines{grid, passageOf(grid)}, RouteHeading{});
    expectAt(free[1], jx, jy, "the whole pull");

    // The leg from the start to the pulled point crosses a closed leaf: a third of the way is taken.
    std::vector<RouteWaypoint> third = route();
    holdToEnds(third, RouteLines{grid, closing(grid, {{1.06f, 0.7f}})}, RouteHeading{});
    // About (1.03, 0.92), which lies above the first leaf but inside the second, from 0.875 to 1.
    // Closing that one as well therefore leaves no pull to take.
    expectAt(third[1], 0.6666f * 1 + 0.3334f * jx, 0.6666f * 1 + 0.3334f * jy, "a third");

    // With the third of the way closed too, the waypoint stays.
    std::vector<RouteWaypoint> none = route();
    holdToEnds(none, RouteLines{grid, closing(grid, {{1.06f, 0.7f}, {1.06f, 0.95f}})}, RouteHeading{});
    expectAt(none[1], 1, 1, "stays");
}

TEST(RouteHeadingTest, leavingSnapsAStartRelativeToTheFacingAndOtherEndsAbsolutely) {
    RouteHeading snapping;
    snapping.snap = true;
    struct Row {
        const char* name;
        float reference;
        float h;
        HeadingEnd end;
        float want;
    };
    // Pi / 4, an eighth of a turn or 45 degrees.
    const float eighth = 0.7853982f;
    // A start keeps to the facing while it is within 40 degrees of it: 39 degrees gives 0,
    // although 39 / 45 would round to one eighth. Beside a facing of 90 degrees, 125 is only 35
    // off and gives 90, not 135. Other ends round to the nearest eighth from zero and are not
    // wrapped: -200 / 45 = -4.44 gives -4 eighths.
    const Row rows[] = {
        {"a start within 40 degrees", 0.0f, 39 * kDegree, HeadingEnd::Start, 0.0f},
        {"a start past 40 degrees", 0.0f, 41 * kDegree, HeadingEnd::Start, eighth},
        {"a start past 40 degrees the other way", 0.0f, -41 * kDegree, HeadingEnd::Start, -eighth},
        {"a start two eighths off", 0.0f, 100 * kDegree, HeadingEnd::Start, 2 * eighth},
        {"a start wrapped by a turn", 0.0f, 361 * kDegree, HeadingEnd::Start, 0.0f},
        {"a start beside a facing of 90 degrees", 90 * kDegree, 125 * kDegree, HeadingEnd::Start, 2 * eighth},
        {"a start off a facing between eighths", 30 * kDegree, 60 * kDegree, HeadingEnd::Start, eighth},
        {"another end", 0.0f, 30 * kDegree, HeadingEnd::Other, eighth},
        {"another end far round", 0.0f, -200 * kDegree, HeadingEnd::Other, -4 * eighth},
    };
    for (const Row& row : rows) {
        snapping.heading = row.reference;
        EXPECT_NEAR(snapping.leaving(row.h, row.end), row.want, 1e-5f) << row.name;
    }
    // Halves round to even: 2.5 eighths to 2, 1.5 to 2.
    snapping.heading = 0.0f;
    const float fourOverPi = 1.2732395f;
    for (const float eighths : {2.5f, 1.5f, -0.5f}) {
        const float h = eighths / fourOverPi;
        // Dividing and multiplying back may miss the half by one rounding step, and then the value
        // is no tie and proves nothing about ties.
        if (h * fourOverPi != eighths) continue; // not exactly a half in single precision
        // std::nearbyint follows the current rounding mode, by default ties to even. It gives -0
        // for -0.5, which compares equal to 0.
        EXPECT_EQ(snapping.leaving(h, HeadingEnd::Other), std::nearbyint(eighths) * eighth) << eighths;
    }

    const float h = 41 * kDegree;
    RouteHeading plain;
    EXPECT_EQ(plain.leaving(h, HeadingEnd::Other), h);
    // A reference heading that is not finite turns snapping off for both kinds of end, and the
    // heading comes back unchanged.
    snapping.heading = std::numeric_limits<float>::infinity();
    EXPECT_EQ(snapping.leaving(h, HeadingEnd::Start), h);
    snapping.heading = kNan;
    EXPECT_EQ(snapping.leaving(h, HeadingEnd::Other), h);
    snapping.heading = 0.0f;
    EXPECT_TRUE(std::isnan(snapping.leaving(kNan, HeadingEnd::Start)));
}

// A route on the wall level: from a start beside the wall round it to a portal, then on to the goal.
std::vector<RouteWaypoint> routeRoundTheWall() {
    // The waypoints at (1.95, 1.5) and (3, 1.95) test different things: the first lies diagonally
    // off the wall's corner, while the second is 0.05 below it, within the clearance, so it must
    // be pushed.
    std::vector<RouteWaypoint> route{
        waypoint(1.5f, 2.5f, Kind::Start, 0.0f),        waypoint(1.95f, 1.5f, Kind::CellEntry, 1.1f),
        waypoint(2.5f, 1.5f, Kind::CellEntry, 1.6f),    waypoint(3.0f, 1.95f, Kind::DoorApproach, 2.2f),
        waypoint(3.5f, 2.5f, Kind::DoorCrossing, 2.9f), waypoint(3.05f, 3.0f, Kind::PortalDeparture, 3.6f),
        waypoint(6.5f, 6.5f, Kind::Goal, 9.0f)};
    // A mark that lets a test see that the waypoint keeps its door through the passes.
    route[3].door = 77;
    return route;
}

TEST(SmoothPathTest, runsThePassesInOrder) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    RouteHeading heading;
    heading.derive = true;
    heading.snap = true;
    heading.heading = 0.3f;

    std::vector<RouteWaypoint> expected = routeRoundTheWall();
    layClearOfObstacles(expected, lines);
    keepTurns(expected, lines);
    splitLongLegs(expected);
    for (int pass = 0; pass < 8; ++pass)
        roundCorners(expected, lines, 0.45f, LegTest::EvenCost, Holds::Ignored);
    // Has to follow the first eight rounding passes and precede the last two: it writes the holds
    // that those two read, so that they do not undo the pull toward the ends.
    holdToEnds(expected, lines, heading);
    for (int pass = 0; pass < 2; ++pass)
        roundCorners(expected, lines, 0.325f, LegTest::Blocked, Holds::Used);

    std::vector<RouteWaypoint> route = routeRoundTheWall();
    smoothPath(route, lines, heading);
    // Compared exactly, since both routes go through the same arithmetic. A changed share, number
    // of passes or order shows up here.
    EXPECT_TRUE(samePlaces(route, expected));
    // Without this the comparison would also hold if the passes left the route as it was.
    EXPECT_GT(route.size(), routeRoundTheWall().size());
}

TEST(SmoothPathTest, neverMovesFixedKindsAndKeepsTheDoorsWaypoints) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    const std::vector<RouteWaypoint> before = routeRoundTheWall();
    std::vector<RouteWaypoint> route = before;
    smoothPath(route, lines, RouteHeading{});
    for (const RouteWaypoint& fixed : before) {
        if (!isFixed(fixed.kind)) continue;
        const auto found = std::find_if(route.begin(), route.end(), [&](const RouteWaypoint& w) {
            // Exact equality on purpose: a fixed waypoint must keep its coordinates and not merely
            // stay near them. The search goes by kind and place because inserted points shift the
            // indices.
            return w.kind == fixed.kind && w.x == fixed.x && w.y == fixed.y;
        });
        EXPECT_NE(found, route.end()) << static_cast<int>(fixed.kind);
    }
    for (const Kind kind : {Kind::DoorApproach, Kind::DoorCrossing}) {
        const auto count = std::count_if(route.begin(), route.end(), [&](const auto& w) { return w.kind == kind; });
        // Fails both when a door's waypoint is pruned and when an inserted point copies its kind.
        EXPECT_EQ(count, 1) << static_cast<int>(kind);
    }
    const auto approach =
        std::find_if(route.begin(), route.end(), [](const auto& w) { return w.kind == Kind::DoorApproach; });
    ASSERT_NE(approach, route.end());
    EXPECT_EQ(approach->door, 77u);
    EXPECT_FALSE(approach->x == 3.0f && approach->y == 1.95f) << "the approach was pushed clear of the wall";
}

TEST(SmoothPathTest, leavesAPieceWithANonFiniteValueAsItIs) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    for (int field = 0; field < 3; ++field) {
        std::vector<RouteWaypoint> route = routeRoundTheWall();
        // One bad value per round, in a different field and waypoint each time: a NaN x, an
        // infinite y, a NaN cost. The route is rebuilt every round, so the pointers are taken
        // afresh.
        float* bad[] = {&route[2].x, &route[4].y, &route[5].cost};
        *bad[field] = field == 1 ? std::numeric_limits<float>::infinity() : kNan;
        const std::vector<RouteWaypoint> before = route;
        smoothPath(route, lines, RouteHeading{});
        ASSERT_EQ(route.size(), before.size());
        for (std::size_t i = 0; i < route.size(); ++i) {
            // Waypoints far from the bad one must stay as they were too, so the whole piece is
            // left alone and not just the legs that touch the value.
            EXPECT_TRUE(identical(route[i], before[i])) << field << ", " << i;
        }
    }
}

TEST(SmoothPathTest, aPieceOfTwoPassesTheTurningPassesUnchanged) {
    const RouteGrid grid = wallLevel();
    const RouteLines lines{grid, passageOf(grid)};
    RouteHeading heading;
    heading.derive = true;
    const std::vector<RouteWaypoint> two{waypoint(1.5f, 1.97f, Kind::Start, 0.0f),
                                         waypoint(3.5f, 1.97f, Kind::Goal, 9.0f)};
    std::vector<RouteWaypoint> route = two;
    // Turns, corners and pulls concern waypoints between two others. A route of two has none, so
    // even derived headings change nothing.
    keepTurns(route, lines);
    EXPECT_TRUE(samePlaces(route, two));
    roundCorners(route, lines, 0.45f, LegTest::EvenCost, Holds::Ignored);
    EXPECT_TRUE(samePlaces(route, two));
    holdToEnds(route, lines, heading);
    EXPECT_TRUE(samePlaces(route, two));
    splitLongLegs(route);
    // The leg of 2 tiles halves to 1 and then to 0.5, which is not over the limit: 4 legs, 5
    // waypoints.
    EXPECT_EQ(route.size(), 5u);
    // Starts again from the two waypoints, because the split above changed the route. The leg
    // grazes the wall, so 14 points are laid between its ends.
    route = two;
    layClearOfObstacles(route, lines);
    EXPECT_EQ(route.size(), 16u);
}

} // namespace
} // namespace wrn::sim
