/*
 * Checks the point queries on a RouteGrid: whether a Zora can stand at a point, which object is in
 * the way there, what floor and cost the point has, and which of eight directions a step takes.
 * Tests fill a grid with items first and query it afterwards. The two standing queries take the
 * same point, Zora id, cost function and fit, and are compared side by side because a point can be
 * refused without an object to name.
 */
#include "sim/routing/standing.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The id passed as the one who stands: a footprint carrying it doesn't block, while the same
// footprint with id 9 does.
constexpr unsigned kZora = 30;
// Matters only for items flagged costFromCaller; a cost from the function opens such an item, no
// cost leaves it blocking.
constexpr unsigned kOpenDoor = 20; // the caller's cost function gives it a cost
constexpr unsigned kClosedDoor = 21;

const RouteRect kLot{0, 0, 8, 8};

// Works on its own copy of the item, so a helper's result can be flagged inline. The three bools
// are positional: cost from the caller, skipped in the way, exact overlap.
RouteItem withFlags(RouteItem item, bool costFromCaller, bool skipInTheWay, bool exactOverlap) {
    item.costFromCaller = costFromCaller;
    item.skipInTheWay = skipInTheWay;
    item.exactOverlap = exactOverlap;
    return item;
}

// The two fields aren't opposites. A wall or a missing floor gives stands = false with an empty
// inTheWay, since there is no object to report.
struct Answer {
    bool stands;
    std::optional<unsigned> inTheWay;
};

struct Row {
    const char* name;
    std::vector<RouteItem> items;
    float x, y;
    // One answer per fit: Overlap, Margin, Solid.
    Answer overlap, margin, solid;
};

TEST(StandingTest, canStandAtAndObjectInTheWayOfZora) {
    // Centred on (2.5, 2.5) and reaching 0.2 to each side, so it covers the point itself and
    // blocks whichever fit is asked, unless a flag, its id or its block value lets it pass.
    const RouteRect onPoint{2.3f, 2.3f, 2.7f, 2.7f};
    // 0.2 tile beside the point (2.5, 2.5): out of the Zora's 0.2 square, within its 0.3 clearance.
    const RouteRect beside{2.7f, 2.0f, 3.5f, 3.0f};
    const Answer free{true, std::nullopt};
    // The rows separate the fits. The table from x = 2.7 is missed by Overlap, whose square ends
    // at 2.6, and by Solid, but Margin reaches 2.8 and reports it; exactOverlap makes Margin
    // ignore it as well. The skipped footprint passes Overlap and Margin, yet Solid refuses the
    // point without naming an object. Items of block 1 don't stop anyone, whereas a floor of block
    // 2 does. With two footprints, both cut the square from 2.4 to 2.6, one ending at 2.45 and the
    // other starting at 2.55, and a single id comes back.
    const Row rows[] = {
        {"floor only", {floorItem(kLot)}, 2.5f, 2.5f, free, free, free},
        {"exactly on a leaf's corner", {floorItem(kLot), wallItem({5, 5, 6, 6})}, 4.0f, 4.0f, free, free, free},
        {"no floor", {wallItem({0, 0, 1, 1})}, 0.5f, 0.5f, {false, {}}, {false, {}}, {false, {}}},
        {"a leaf without items", {floorItem({0, 0, 1, 1})}, 4.5f, 4.5f, {false, {}}, {false, {}}, {false, {}}},
        {"a wall", {floorItem(kLot), wallItem(onPoint)}, 2.5f, 2.5f, {false, {}}, {false, {}}, {false, {}}},
        {"a floor that blocks",
         {routeItem(RouteItemKind::Floor, kLot, FLT_MAX, 2, 1)},
         2.5f,
         2.5f,
         {false, {}},
         {false, {}},
         {false, {}}},
        {"a ring of block 1",
         {floorItem(kLot), routeItem(RouteItemKind::ZoraRing, onPoint, 10.0f, 1, 31)},
         2.5f,
         2.5f,
         free,
         free,
         free},
        {"inside its own footprint", {floorItem(kLot), footprintItem(onPoint, kZora)}, 2.5f, 2.5f, free, free, free},
        {"inside another's footprint",
         {floorItem(kLot), footprintItem(onPoint, 9)},
         2.5f,
         2.5f,
         {false, 9u},
         {false, 9u},
         {false, 9u}},
        {"a table 0.2 away", {floorItem(kLot), footprintItem(beside, 9)}, 2.5f, 2.5f, free, {false, 9u}, free},
        {"a table 0.2 away met only by overlap",
         {floorItem(kLot), withFlags(footprintItem(beside, 9), false, false, true)},
         2.5f,
         2.5f,
         free,
         free,
         free},
        {"an overlapping footprint met only by overlap",
         {floorItem(kLot), withFlags(footprintItem(onPoint, 9), false, false, true)},
         2.5f,
         2.5f,
         {false, 9u},
         {false, 9u},
         {false, 9u}},
        {"a footprint skipped in the way",
         {floorItem(kLot), withFlags(footprintItem(onPoint, 9), false, true, false)},
         2.5f,
         2.5f,
         free,
         free,
         {false, {}}},
        {"a footprint of block 1", {floorItem(kLot), footprintItem(onPoint, 9, 1)}, 2.5f, 2.5f, free, free, free},
        {"a door the caller opens",
         {floorItem(kLot), withFlags(footprintItem(onPoint, kOpenDoor), true, false, false)},
         2.5f,
         2.5f,
         free,
         free,
         free},
        {"a door the caller gives no cost",
         {floorItem(kLot), withFlags(footprintItem(onPoint, kClosedDoor), true, false, false)},
         2.5f,
         2.5f,
         {false, kClosedDoor},
         {false, kClosedDoor},
         {false, kClosedDoor}},
        {"an open wall-kind door",
         {floorItem(kLot), withFlags(wallItem(onPoint, kOpenDoor), true, false, false)},
         2.5f,
         2.5f,
         free,
         free,
         free},
        {"of two footprints in the way the first met",
         {floorItem(kLot), footprintItem({2.0f, 2.0f, 2.45f, 2.45f}, 11), footprintItem({2.55f, 2.55f, 3, 3}, 12)},
         2.5f,
         2.5f,
         {false, 11u},
         {false, 11u},
         {false, 11u}},
        {"a NaN point", {floorItem(kLot)}, kNan, 2.5f, {false, {}}, {false, {}}, {false, {}}},
        {"an infinite point", {floorItem(kLot)}, 2.5f, kInf, {false, {}}, {false, {}}, {false, {}}},
        {"outside the root", {floorItem({-2, -2, 10, 10})}, -0.5f, 2.5f, {false, {}}, {false, {}}, {false, {}}},
    };
    // An empty result means "no cost known", which keeps the door shut; it is not a cost of zero.
    const RouteCostFunction costs = [](unsigned id) -> std::optional<float> {
        if (id == kOpenDoor) return 1.0f;
        return std::nullopt;
    };
    for (const Row& row : rows) {
        // Items of one row must not leak into the next, so each row gets its own 8 by 8 grid,
        // shared by its three fits.
        RouteGrid grid(8, 8);
        for (const RouteItem& item : row.items)
            grid.add(item);
        const std::pair<GoalFit, Answer> fits[] = {
            {GoalFit::Overlap, row.overlap}, {GoalFit::Margin, row.margin}, {GoalFit::Solid, row.solid}};
        for (const auto& [fit, answer] : fits) {
            SCOPED_TRACE(std::string(row.name) + ", fit " + std::to_string(static_cast<int>(fit)));
            EXPECT_EQ(canStandAt(grid, row.x, row.y, kZora, costs, fit), answer.stands);
            EXPECT_EQ(objectInTheWayOfZora(grid, row.x, row.y, kZora, costs, fit), answer.inTheWay);
        }
    }
}

TEST(StandingTest, withoutACostFunctionACallerDoorBlocks) {
    RouteGrid grid(8, 8);
    grid.add(floorItem(kLot));
    grid.add(withFlags(footprintItem({2.3f, 2.3f, 2.7f, 2.7f}, kOpenDoor), true, false, false));
    // The {} is an empty cost function. It has to count as "no cost for this door" and must not be
    // called.
    EXPECT_FALSE(canStandAt(grid, 2.5f, 2.5f, kZora, {}, GoalFit::Solid));
    EXPECT_EQ(objectInTheWayOfZora(grid, 2.5f, 2.5f, kZora, {}, GoalFit::Margin), kOpenDoor);
}

TEST(StandingTest, looksAtEachItemOnceAcrossTheSampledLeaves) {
    RouteGrid grid(8, 8);
    grid.add(floorItem(kLot));
    // Many small leaves under the Zora's clearance, all holding the one door.
    for (int i = 0; i < 8; ++i) {
        // Strips of 1/16 tile start every 1/8 tile, from 2.0 up to 2.875, and split the area into
        // many leaves. These values are exact in binary floating point, so no strip drifts over a
        // leaf's edge.
        const float at = 2.0f + 0.125f * static_cast<float>(i);
        grid.add(floorItem({at, 2.0f, at + 0.0625f, 3.0f}, 1.0f, 50 + i));
    }
    grid.add(withFlags(footprintItem({2.0f, 2.0f, 3.0f, 3.0f}, kOpenDoor), true, false, false));
    std::map<unsigned, int> asked;
    // Always giving a cost keeps the door open, so the search doesn't end at its first meeting
    // with it and a repeated question would show in the count.
    const RouteCostFunction counting = [&](unsigned id) -> std::optional<float> {
        ++asked[id];
        return 1.0f;
    };
    EXPECT_EQ(objectInTheWayOfZora(grid, 2.5f, 2.5f, kZora, counting, GoalFit::Margin), std::nullopt);
    EXPECT_EQ(asked[kOpenDoor], 1);
    // The stand test asks once in the standing leaf and once more in its in-the-way test.
    asked.clear();
    EXPECT_TRUE(canStandAt(grid, 2.5f, 2.5f, kZora, counting, GoalFit::Overlap));
    EXPECT_EQ(asked[kOpenDoor], 2);
}

TEST(StandingTest, samplesTheFarEdgesOfTheArea) {
    // The square around x = 2.53 runs to 2.63: its samples at 1/16 stop at 2.6175, and only the one on the far
    // edge lands in the leaf from 2.625 holding the footprint. The same holds along y.
    const float cases[][6] = {
        // point x, y; footprint x0, y0, x1, y1
        {2.53f, 2.5f, 2.625f, 2.4f, 2.7f, 2.6f},
        {2.5f, 2.53f, 2.4f, 2.625f, 2.6f, 2.7f},
    };
    // On the other axis the footprint runs from 2.4 to 2.6, the full width of the square, so the
    // far edge under test alone decides the result.
    for (const auto& c : cases) {
        RouteGrid grid(8, 8);
        grid.add(floorItem(kLot));
        grid.add(footprintItem({c[2], c[3], c[4], c[5]}, 9));
        EXPECT_EQ(objectInTheWayOfZora(grid, c[0], c[1], kZora, {}, GoalFit::Overlap), 9u);
        EXPECT_FALSE(canStandAt(grid, c[0], c[1], kZora, {}, GoalFit::Overlap));
    }
}

TEST(StandingTest, floorAtAndFloorCostAt) {
    RouteGrid grid(8, 8);
    grid.add(floorItem({0, 0, 4, 8}, 2.5f));
    grid.add(wallItem({1, 1, 2, 2}));
    grid.add(wallItem({6, 6, 7, 7})); // a wall without floor
    // The ring lies over floor of cost 2.5. Its 7.5 replaces that cost; the two are not added to
    // 10.
    grid.add(routeItem(RouteItemKind::ZoraRing, {3, 3, 3.5f, 3.5f}, 7.5f, 1, 9));
    struct Row {
        const char* name;
        float x, y;
        bool floor;
        float cost;
    };
    // Floor and cost are separate answers: a wall over floor still reports floor, but its cost
    // falls back to 1, the same value as where there is no floor. The grid's high edge is outside,
    // so x = 8 has no floor, and neither do points that aren't finite.
    const Row rows[] = {
        {"on the floor", 0.5f, 0.5f, true, 2.5f},         {"on a ring", 3.2f, 3.2f, true, 7.5f},
        {"on a wall over floor", 1.5f, 1.5f, true, 1.0f}, {"on a wall without floor", 6.5f, 6.5f, false, 1.0f},
        {"on an empty leaf", 5.0f, 1.0f, false, 1.0f},    {"outside the root", 8.0f, 1.0f, false, 1.0f},
        {"below zero", -1.0f, 1.0f, false, 1.0f},         {"a NaN", kNan, 1.0f, false, 1.0f},
        {"an infinity", 1.0f, -kInf, false, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(floorAt(grid, row.x, row.y), row.floor);
        EXPECT_EQ(floorCostAt(grid, row.x, row.y), row.cost);
    }
}

TEST(StandingTest, eighthTowardPicksTheDirectionOfAStep) {
    struct Row {
        float dx, dy;
        int direction;
    };
    // Directions run from 0 at -y through 2 at +x, 4 at +y and 6 at -x, with the diagonals between
    // them. A diagonal is taken once the smaller component reaches half the larger: (1, 0.4) stays
    // 2, (1, 0.5) becomes 3. A zero step answers 7, and a NaN component counts like a negative
    // one, so (NaN, 1) gives 5 as (-1, 1) does.
    const Row rows[] = {
        {1.0f, 0.4f, 2},   {1.0f, 0.5f, 3},  {0.0f, 0.0f, 7},  {0.0f, -1.0f, 0}, {1.0f, -1.0f, 1},  {1.0f, 0.0f, 2},
        {1.0f, 1.0f, 3},   {0.0f, 1.0f, 4},  {-1.0f, 1.0f, 5}, {-1.0f, 0.0f, 6}, {-1.0f, -1.0f, 7}, {0.4f, -1.0f, 0},
        {-0.5f, -1.0f, 7}, {-3.0f, 1.0f, 6}, {kNan, 1.0f, 5},  {kNan, kNan, 7},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(eighthToward(row.dx, row.dy), row.direction) << row.dx << ", " << row.dy;
    }
}

} // namespace
} // namespace wrn::sim
