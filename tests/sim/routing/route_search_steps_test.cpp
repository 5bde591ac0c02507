/*
 * Drives the single steps of a route search by hand: the price of a cell, the entry point into a
 * neighbour, door and portal crossings, queue order, heuristic noise and the shortening of a found
 * path. Cells are addressed as nodes through cellAt, while starts, goals and portal ends are
 * either added with addNode or created by a run. Quarters supplies the level, its links and both
 * generators, and must outlive the searches made from it. Where a test needs fresh state it makes
 * another search, since cached passages and node costs stay with the search that worked them out.
 */
#include "sim/routing/route_search.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using Search = RouteSearch;

// This id ties together a doorway item, the items for the door's sides and the RouteDoorState
// passed to the search.
constexpr unsigned kDoor = 40;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
const RouteCostFunction kNoCosts;

// A 4 x 4 level of one-tile leaves (a thin strip at x = 3 splits the root down to them).
struct Quarters {
    RouteGrid grid{4, 4};
    RouteLinks links;
    RouteRandom jitter{7};
    RouteRandom noise{8};

    explicit Quarters(std::vector<RouteItem> extra = {}) {
        grid.add(floorItem({0, 0, 4, 4}));
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 4; ++y) {
                grid.add(floorItem({static_cast<float>(x), static_cast<float>(y), x + 1.0f, y + 1.0f}, 1.0f, 90));
            }
        }
        for (const RouteItem& item : extra)
            grid.add(item);
        // Built last, because the links describe the grid as it stands at that moment and the
        // extra items may change its cells.
        links = RouteLinks::build(grid);
    }
    Search search(std::vector<RouteDoorState> doors = {}, float targetX = 3.5f, float targetY = 3.5f) {
        const RouteLevel levels[] = {{&grid, &links}};
        return Search(levels, {}, targetX, targetY, doors, jitter, noise, kNoCosts);
    }
};

// A door across x = 2 at y = 1.5: its segment runs from the low-x side to the high-x side.
RouteItem doorway(bool withSpan = true) {
    RouteItem item = routeItem(RouteItemKind::Doorway, {1.8f, 1.3f, 2.2f, 1.7f}, 1.0f, 0, kDoor);
    // Without a span the item still counts as the cell's doorway but has no segment to cross.
    if (withSpan) item.doorSpan = RouteDoor{1.8f, 1.5f, 2.2f, 1.5f};
    return item;
}

// Covers the whole level with cost 13 and code 1, yet is meant to count just for cells on a side
// of the door that has been used. The segment tells the sides apart: x below 2 is side 0, x above
// 2 is side 1.
RouteItem doorSide() {
    RouteItem item = routeItem(RouteItemKind::DoorSide, {0, 0, 4, 4}, 13.0f, 1, kDoor);
    item.doorSpan = RouteDoor{1.8f, 1.5f, 2.2f, 1.5f};
    return item;
}

TEST(RouteSearchStepsTest, aCellsPassageIsWorkedOutOnceWithTheUsedSidesOfItsDoors) {
    Quarters level({doorSide()});
    RouteDoorState state;
    state.id = kDoor;
    Search search = level.search({state});
    const int low = search.cellAt(0, 0.5f, 0.5f);  // on side 0
    const int high = search.cellAt(0, 3.5f, 0.5f); // on side 1
    EXPECT_EQ(search.passage(low).code, 0);
    // The low cell was asked before this mark and keeps its cached code 0. The cell at (1.5, 3.5)
    // lies on the same side but is asked for the first time afterwards, so it gets code 1 and cost
    // 13. A search must therefore mark a side before it asks for the cells that the mark should
    // affect.
    search.door(kDoor).sideUsed[0] = true;
    EXPECT_EQ(search.passage(low).code, 0) << "cached before the side was used";
    const Search::CellPassage raised = search.passage(search.cellAt(0, 1.5f, 3.5f));
    EXPECT_EQ(raised.code, 1);
    EXPECT_EQ(raised.cost, 13.0);
    EXPECT_EQ(search.passage(high).code, 0) << "the other side";
    EXPECT_EQ(search.passage(high).cost, 1.0);
}

TEST(RouteSearchStepsTest, entryPointsLieJustInsideTheNewCellAimedAtTheTarget) {
    Quarters level;
    struct Row {
        const char* name;
        float targetX, targetY;
        float fromX, fromY, intoX, intoY;
        float wantX, wantY;
    };
    // The entry point lies 0.01 beyond the shared edge, on the line from the old point to the
    // target. In the first row that line rises 0.4 per tile, so at x = 1.01 it gives y = 0.5 +
    // 0.51 * 0.4 = 0.704. In the second it rises 4.5 per tile and would reach 2.795, so y is held
    // at 0.99, just inside the cell. When the target lies behind, its own y is taken.
    const Row rows[] = {
        {"toward the target", 1.5f, 0.9f, 0.5f, 0.5f, 1.5f, 0.5f, 1.01f, 0.704f},
        {"held inside the shared edge", 1.5f, 5.0f, 0.5f, 0.5f, 1.5f, 0.5f, 1.01f, 0.99f},
        {"a target behind", 0.2f, 0.3f, 0.5f, 0.5f, 1.5f, 0.5f, 1.01f, 0.3f},
        {"into the low side", 0.0f, 0.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.99f, 0.5f},
        {"across a horizontal edge", 3.0f, 1.5f, 0.5f, 0.5f, 0.5f, 1.5f, 0.99f, 1.01f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Search search = level.search({}, row.targetX, row.targetY);
        const int from = search.cellAt(0, row.fromX, row.fromY);
        const int into = search.cellAt(0, row.intoX, row.intoY);
        // The cell being entered comes first and the one being left second, as in legCost and
        // relax.
        const Search::Step step = search.step(into, from, row.fromX, row.fromY);
        EXPECT_NEAR(step.x, row.wantX, 1e-5f);
        EXPECT_NEAR(step.y, row.wantY, 1e-5f);
        EXPECT_GT(step.cost, 0.0);
    }
}

TEST(RouteSearchStepsTest, doorsCostTheirPriceOrCannotBeCrossed) {
    Quarters level({doorway()});
    RouteDoorState state;
    state.id = kDoor;
    state.cost = 2.5f;
    // Indexed by the side the walker comes from: side 0, at low x, is shut, while side 1 stays
    // open.
    state.blockedFrom = {true, false};
    Search search = level.search({state});
    const int cell = search.cellAt(0, 2.0f, 1.5f);
    double cost = -1.0;
    Search::Step step;
    // The result tells whether the move passes the door at all, and the cost tells whether it may.
    // A blocked door thus still returns true, with kImpossible as its cost, so a caller has to
    // look at both.
    EXPECT_TRUE(search.crossing(cell, 1.9f, 1.0f, 2.1f, 1.0f, cost, &step));
    EXPECT_EQ(cost, Search::kImpossible) << "from the blocked side";
    EXPECT_TRUE(search.crossing(cell, 2.1f, 1.0f, 1.9f, 1.0f, cost, &step));
    EXPECT_EQ(cost, 2.5);
    EXPECT_EQ(step.door, kDoor);
    // The side reported is the one arrived on: going from x = 2.1 to 1.9 ends on side 0.
    EXPECT_EQ(step.side, 0);
    EXPECT_FALSE(search.crossing(cell, 2.1f, 1.0f, 2.3f, 1.0f, cost, &step)) << "one side only";

    // A door met without a state costs 1 and is open.
    Search unknown = level.search();
    // The cell index carries over because both searches use the same grid. The step output is
    // optional, so null is accepted when just the cost is wanted.
    EXPECT_TRUE(unknown.crossing(cell, 1.9f, 1.0f, 2.1f, 1.0f, cost, nullptr));
    EXPECT_EQ(cost, 1.0);

    // Only the first doorway of a cell counts: one without a segment never crosses.
    Quarters spanless({doorway(false), doorway()});
    Search first = spanless.search({state});
    // The same move cost 2.5 above. Here the doorway without a span comes first and hides the
    // complete one behind it.
    EXPECT_FALSE(first.crossing(first.cellAt(0, 2.0f, 1.5f), 2.1f, 1.0f, 1.9f, 1.0f, cost, nullptr));
}

TEST(RouteSearchStepsTest, badDoorCostsBlockBothSidesAndLaterStatesReplaceEarlier) {
    Quarters level;
    struct Row {
        const char* name;
        float cost;
        bool blocked;
    };
    // The states leave blockedFrom at its default, so a block on both sides comes from the cost
    // alone. Zero is a valid price and keeps the door open.
    const Row rows[] = {{"NaN", kNan, true},
                        {"infinite", std::numeric_limits<float>::infinity(), true},
                        {"negative", -1.0f, true},
                        {"zero", 0.0f, false}};
    for (const Row& row : rows) {
        RouteDoorState state;
        state.id = kDoor;
        state.cost = row.cost;
        const Search search = level.search({state});
        EXPECT_EQ(search.findDoor(kDoor)->blockedFrom[0], row.blocked) << row.name;
        EXPECT_EQ(search.findDoor(kDoor)->blockedFrom[1], row.blocked) << row.name;
    }
    RouteDoorState early;
    early.id = kDoor;
    early.cost = 5.0f;
    RouteDoorState late = early;
    late.cost = 7.0f;
    // The door found belongs to the temporary search, which lives until the end of this statement;
    // keeping the pointer any longer would leave it dangling.
    EXPECT_EQ(level.search({early, late}).findDoor(kDoor)->cost, 7.0f);
}

TEST(RouteSearchStepsTest, portalLegsCostThePortalOrCannotBeTaken) {
    struct Row {
        const char* name;
        float cost;
        bool disabled;
        double want;
    };
    const Row rows[] = {{"usable", 3.0f, false, 3.0},
                        {"disabled", 3.0f, true, Search::kImpossible},
                        {"negative", -1.0f, false, Search::kImpossible},
                        {"NaN", kNan, false, Search::kImpossible}};
    Quarters level;
    for (const Row& row : rows) {
        RoutePortal portal;
        portal.cost = row.cost;
        portal.disabled = row.disabled;
        const RouteLevel levels[] = {{&level.grid, &level.links}};
        const RoutePortal portals[] = {portal};
        Search search(levels, portals, 0, 0, {}, level.jitter, level.noise, kNoCosts);
        Search::Node end;
        end.kind = Search::NodeKind::PortalEnd;
        end.portal = 0;
        const int a = search.addNode(end);
        const int b = search.addNode(end);
        // Both nodes are ends of portal 0, which makes this a ride through the portal. The points
        // lie one tile apart, yet the cost is exactly 3, so the distance isn't added.
        EXPECT_EQ(search.legCost(b, a, 0.5f, 0.5f, 1.5f, 0.5f, nullptr), row.want) << row.name;
    }
}

TEST(RouteSearchStepsTest, aGoalWithoutACellCostsNothingButIsNeverReached) {
    Quarters level;
    Search search = level.search();
    Search::Node start;
    start.kind = Search::NodeKind::Start;
    Search::Node goal;
    goal.kind = Search::NodeKind::Goal;
    const int from = search.addNode(start);
    const int to = search.addNode(goal);
    // A free leg alone doesn't make the goal reachable: (9, 9) lies outside the 4 x 4 level, and
    // the run below finds no route to it.
    EXPECT_EQ(search.legCost(to, from, 0.5f, 0.5f, 9.0f, 9.0f, nullptr), 0.0);
    const RouteStart starts[] = {{0.5f, 0.5f, 0}};
    RouteGoal off;
    off.x = 9.0f;
    off.y = 9.0f;
    const RouteGoal goals[] = {off};
    EXPECT_FALSE(level.search().run(starts, goals));
}

TEST(RouteSearchStepsTest, amongEqualFTheLatestFirstReachPopsFirstAndImprovementsLast) {
    Quarters level;
    Search search = level.search();
    const int a = search.cellAt(0, 0.5f, 0.5f);
    const int b = search.cellAt(0, 1.5f, 0.5f);
    const int c = search.cellAt(0, 2.5f, 0.5f);
    const int d = search.cellAt(0, 3.5f, 0.5f);
    // Equal f values leave the order to the tie-break alone.
    for (int node : {a, b, c, d})
        search.node(node).f = 5.0;
    search.enqueue(c, true);
    search.enqueue(a, false);
    search.enqueue(b, false);
    search.enqueue(d, true);
    std::vector<int> popped;
    while (!search.open.empty()) {
        popped.push_back(std::get<2>(search.open.top()));
        search.open.pop();
    }
    // First reaches (false) pop newest first, so b comes before a. Improvements (true) follow in
    // the order they were queued, c before d.
    EXPECT_EQ(popped, (std::vector<int>{b, a, c, d}));
}

TEST(RouteSearchStepsTest, theHeuristicWobblesOnlyAwayFromTheTarget) {
    struct Row {
        const char* name;
        float distance;
        bool draws;
        double wobblePerDraw; // times r
    };
    // With g near 10, t = min(0.1 * 10, 3) = 1. Up to 3 tiles from the target nothing is drawn.
    // Between 3 and 6 the wobble grows with distance: at 4.5 tiles it is (4.5 - 3) * 1 / 3 = 0.5
    // per unit of r. Beyond that it is t in full, and at 6 tiles both formulas agree.
    const Row rows[] = {
        {"2 tiles", 2.0f, false, 0.0},
        {"4.5 tiles", 4.5f, true, 0.5},
        {"8 tiles", 8.0f, true, 1.0}, // min(0.1 g, 3) with g just above 10
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Quarters level;
        // The target is just a point for the heuristic here and may lie off the level, as 8.5 does
        // in the last row.
        Search search = level.search({}, 0.5f + row.distance, 0.5f);
        Search::Node parent;
        parent.kind = Search::NodeKind::Start;
        parent.x = 0.5f;
        parent.y = 0.5f;
        parent.g = 10.0;
        parent.fixed = true;
        Search::Node goal;
        goal.kind = Search::NodeKind::Goal; // without a cell: its leg costs nothing
        goal.x = 0.5f;
        goal.y = 0.5f;
        goal.fixed = true;
        const int from = search.addNode(parent);
        const int to = search.addNode(goal);
        // Copies taken before relax, so that the test can replay the same draws and then compare
        // the generator states. An extra or missing draw shows up as a different state.
        RouteRandom jitter = search.jitterRandom;
        RouteRandom noise = search.wobbleRandom;
        search.relax(to, from);
        const double g = 10.0 + 0.01 * jitter.next();
        EXPECT_DOUBLE_EQ(search.node(to).g, g);
        double h = row.distance;
        if (row.draws) {
            const double t = std::min(0.1 * g, 3.0);
            const double r = noise.next();
            h += row.distance < 6.0f ? (row.distance - 3.0) * t * r * 0.33333334 : t * r;
            const double perDraw = row.distance < 6.0f ? (row.distance - 3.0) * t * 0.33333334 : t;
            EXPECT_NEAR(perDraw, row.wobblePerDraw, 0.001);
        }
        EXPECT_NEAR(search.node(to).f, g + h, 1e-6);
        EXPECT_EQ(search.wobbleRandom.state, noise.state);
        EXPECT_EQ(search.jitterRandom.state, jitter.state);

        // Offered again from a dearer parent the open node keeps its route, but the wobble is drawn again.
        Search::Node dearer = parent;
        // At 50 this parent can't beat the g of about 10 that the node already has.
        dearer.g = 50.0;
        const int worse = search.addNode(dearer);
        const std::uint32_t before = search.wobbleRandom.state;
        const std::uint32_t jitterBefore = search.jitterRandom.state;
        search.relax(to, worse);
        EXPECT_EQ(search.node(to).parent, from);
        EXPECT_EQ(search.wobbleRandom.state != before, row.draws);
        EXPECT_EQ(search.jitterRandom.state, jitterBefore) << "open nodes get no jitter";
    }
}

TEST(RouteSearchStepsTest, aPortalEndAttachesToTheLeavesAroundItsPointOnce) {
    Quarters level;
    const RouteLevel levels[] = {{&level.grid, &level.links}};
    RoutePortal portal;
    portal.x = {2.0f, 0.5f}; // the first end on the corner of four leaves
    portal.y = {2.0f, 0.5f};
    portal.cost = 1.0f;
    const RoutePortal portals[] = {portal};
    Search search(levels, portals, 3.5f, 3.5f, {}, level.jitter, level.noise, kNoCosts);
    const RouteStart starts[] = {{0.5f, 3.5f, 0}};
    RouteGoal goal;
    goal.x = 3.5f;
    goal.y = 3.5f;
    const RouteGoal goals[] = {goal};
    ASSERT_TRUE(search.run(starts, goals));
    int corner = -1;
    int middle = -1;
    // The run creates the nodes for the portal's ends, so they are looked up afterwards by kind
    // and side. Both indices start at -1, and the asserts below catch an end that was never
    // created.
    for (int node = 0; node < search.nodeCount(); ++node) {
        if (search.node(node).kind != Search::NodeKind::PortalEnd) continue;
        (search.node(node).side == 0 ? corner : middle) = node;
    }
    ASSERT_GE(corner, 0);
    // The order matters: the leaf holding the point itself, then the one at lower y, the one at
    // lower x, and the one at both. The second end lies inside a single leaf, so its list must
    // hold that cell once, not four times.
    const std::vector<int> expected{search.cellAt(0, 2.0f, 2.0f), search.cellAt(0, 2.0f, 1.9f),
                                    search.cellAt(0, 1.9f, 2.0f), search.cellAt(0, 1.9f, 1.9f)};
    const auto cellsOf = [&](int end) {
        const std::span<const int> cells = search.portalCellsOf(end);
        return std::vector<int>(cells.begin(), cells.end());
    };
    EXPECT_EQ(cellsOf(corner), expected);
    EXPECT_EQ(cellsOf(middle), std::vector<int>{search.cellAt(0, 0.5f, 0.5f)});
    for (int cell : expected) {
        int links = 0;
        // A cell's links form a chain through `next` that ends at a negative index. The count must
        // be exactly 1, since attaching the same portal end twice would offer it twice from this
        // cell.
        for (int link = search.node(cell).firstLink; link >= 0; link = search.linkAt(link).next)
            links += search.linkAt(link).node == corner ? 1 : 0;
        EXPECT_EQ(links, 1);
    }
}

TEST(RouteSearchStepsTest, aChainThatSavesNothingChangesNothing) {
    Quarters level;
    Search search = level.search();
    const RouteStart starts[] = {{0.5f, 0.5f, 0}};
    RouteGoal goal;
    goal.x = 3.5f;
    goal.y = 3.5f;
    const RouteGoal goals[] = {goal};
    ASSERT_TRUE(search.run(starts, goals));
    std::vector<int> path = search.shortenedChain;
    ASSERT_GE(path.size(), 4u);
    const std::vector<int> before = path;
    const double goalCost = search.node(path.back()).g;
    // The same stretch again saves nothing.
    const std::vector<int> same(path.begin() + 2, path.end() - 1);
    // A rejected chain must leave no trace: path order, the goal's g and the search target have to
    // read as before, because further attempts build on them.
    EXPECT_FALSE(search.tryChain(path, 1, same, path.back()));
    EXPECT_EQ(path, before);
    EXPECT_EQ(search.node(path.back()).g, goalCost);
    EXPECT_EQ(search.targetX, 3.5f) << "the target is put back";
}

} // namespace
} // namespace wrn::sim
