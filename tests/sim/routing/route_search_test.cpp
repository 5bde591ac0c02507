/*
 * Drives the route planner over small hand-built and random levels and checks which plans come
 * back, which inputs are refused and what a search leaves behind inside. A level is a grid filled
 * with items and then a set of links worked out from it, so the links come last. Many tests go
 * through a helper that seeds two random generators afresh on each call, which makes results
 * repeatable. Tests that need node states, chains or door marks run a search object themselves and
 * read it afterwards. Two random tests hold the code against simple independent models: a flood
 * fill and a standard priority queue.
 */
#include "sim/routing/route_search.h"

#include "sim/routing/route_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using Kind = WaypointKind;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr unsigned kDoor = 40;

// A square level whose floor covers the grid from edge to edge, so ground with nothing else on it
// is open. Items go in first and done() comes last: it works out the links from the grid as it
// stands at that call, so an item added later needs another done().
struct TestLevel {
    RouteGrid grid;
    RouteLinks links;

    explicit TestLevel(float size = 8.0f) : grid(size, size) { grid.add(floorItem({0, 0, size, size})); }
    TestLevel& add(const RouteItem& item) {
        grid.add(item);
        return *this;
    }
    TestLevel& done() {
        links = RouteLinks::build(grid);
        return *this;
    }
    // The returned level points at this object's own grid and links, so it must not outlive the
    // TestLevel or be kept across a move of it.
    RouteLevel level() const { return {&grid, &links}; }
};

struct Seeds {
    std::uint32_t jitter = 11;
    std::uint32_t noise = 29;
};

const RouteCostFunction kNoCosts;

// Both generators are built from the seeds on each call, so two calls with equal arguments start
// from equal random state and nothing carries over between them. The search is aimed at the first
// goal, even when several are given.
std::optional<RoutePlan> planOn(const TestLevel& level, std::vector<RouteStart> starts, std::vector<RouteGoal> goals,
                                std::vector<RouteDoorState> doors = {}, Seeds seeds = {}) {
    RouteRandom jitter{seeds.jitter};
    RouteRandom noise{seeds.noise};
    // With no goals the target is a default goal's position. The conditional yields a temporary
    // copy in either case, and binding it to the reference keeps it alive until the function
    // returns.
    const RouteGoal& aim = goals.empty() ? RouteGoal{} : goals.front();
    return planRoute(level.grid, level.links, starts, goals, aim.x, aim.y, doors, jitter, noise, kNoCosts);
}

RouteGoal goalAt(float x, float y, float score = 1.0f, int level = 0) {
    RouteGoal goal;
    goal.x = x;
    goal.y = y;
    goal.score = score;
    goal.level = level;
    return goal;
}

// An 8 x 8 level split by a wall along x = 4 with a door in it at y = 4.5; the door's segment runs from the low-x
// side to the high-x side, so side 0 is the low-x half.
TestLevel doorLevel() {
    TestLevel level;
    // The wall runs the full height of the level, so the doorway is the only way between the
    // halves and a blocked door means no plan.
    level.add(wallItem({3.9f, 0, 4.1f, 8}, 2));
    // The doorway reaches 0.1 past both faces of the wall, 3.8 to 4.2 against 3.9 to 4.1, so it
    // meets open floor on either side.
    RouteItem doorway = routeItem(RouteItemKind::Doorway, {3.8f, 4.3f, 4.2f, 4.7f}, 1.0f, 0, kDoor);
    doorway.doorSpan = RouteDoor{3.8f, 4.5f, 4.2f, 4.5f};
    level.add(doorway);
    // done() returns a reference to the local level, so without the move the return would copy the
    // grid and links.
    return std::move(level.done());
}

// Coordinates and costs are compared with ==, without tolerance, so a NaN in one of them makes the
// lists differ. The sizes must be compared first, because this form of std::equal reads as many
// elements of b as a has.
bool sameWaypoints(const std::vector<RouteWaypoint>& a, const std::vector<RouteWaypoint>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
               return p.x == q.x && p.y == q.y && p.cost == q.cost && p.kind == q.kind && p.level == q.level &&
                      p.portal == q.portal && p.door == q.door && p.heading == q.heading;
           });
}

// Two missing plans count as the same, and a missing one never equals a present one. A test that
// expects two plans to differ therefore also fails when neither search found one.
bool samePlan(const std::optional<RoutePlan>& a, const std::optional<RoutePlan>& b) {
    if (!a || !b) return !a && !b;
    return a->goal == b->goal && sameWaypoints(a->points, b->points) && sameWaypoints(a->path, b->path);
}

TEST(RouteSearchTest, refusesInputsOutsideItsLimits) {
    TestLevel level;
    level.add(wallItem({6, 6, 7, 7})).done();
    const RouteStart start{1.5f, 1.5f, 0};
    const RouteGoal goal = goalAt(5.5f, 1.5f);
    struct Row {
        std::string name;
        std::size_t starts, goals, levels, portals;
        float targetX;
        bool planned;
    };
    // Each row asks for the same short route and departs from the first row in one count or in the
    // target, so a refusal has a single cause. The upper limits are tried on both sides: 64 starts
    // plan and 65 do not, and likewise 256 goals, 64 levels and 4096 portals.
    const Row rows[] = {
        {"everything at its least", 1, 1, 1, 0, 5.5f, true},
        {"a NaN target", 1, 1, 1, 0, kNan, false},
        {"no start", 0, 1, 1, 0, 5.5f, false},
        {"65 starts", 65, 1, 1, 0, 5.5f, false},
        {"64 starts", 64, 1, 1, 0, 5.5f, true},
        {"no goal", 1, 0, 1, 0, 5.5f, false},
        {"257 goals", 1, 257, 1, 0, 5.5f, false},
        {"256 goals", 1, 256, 1, 0, 5.5f, true},
        {"65 levels", 1, 1, 65, 0, 5.5f, false},
        {"64 levels", 1, 1, 64, 0, 5.5f, true},
        {"4097 portals", 1, 1, 1, 4097, 5.5f, false},
        {"4096 portals, each to a level that is not there", 1, 1, 1, 4096, 5.5f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same level is repeated, and starts and goals stay on level 0, so a higher count
        // changes nothing about the route itself.
        std::vector<RouteLevel> levels(row.levels, level.level());
        std::vector<RoutePortal> portals(row.portals);
        for (RoutePortal& portal : portals) {
            portal.x = {1.5f, 5.5f};
            portal.y = {1.5f, 1.5f};
            // Index 70 lies past the end even in the row with 65 levels, so the second end never
            // exists. Such portals must not stop the plan; only their number may.
            portal.level = {0, 70};
            portal.twoWay = true;
        }
        std::vector<RouteStart> starts(row.starts, start);
        std::vector<RouteGoal> goals(row.goals, goal);
        RouteRandom jitter{1};
        RouteRandom noise{2};
        const auto plan = planRoute(levels, portals, starts, goals, row.targetX, 1.5f, {}, jitter, noise, kNoCosts);
        EXPECT_EQ(plan.has_value(), row.planned);
    }

    RouteLinks wrongLength = level.links;
    // The neighbour lists are indexed by cell, so dropping the last one leaves links that no
    // longer fit their grid.
    wrongLength.neighbours.pop_back();
    const RouteLevel mismatched[] = {{&level.grid, &wrongLength}};
    const RouteLevel unlinked[] = {{&level.grid, nullptr}};
    const RouteLevel unrouted[] = {{nullptr, nullptr}, level.level()};
    const RouteStart starts[] = {start};
    const RouteGoal goals[] = {goal};
    RouteRandom jitter{1};
    RouteRandom noise{2};
    EXPECT_FALSE(planRoute(mismatched, {}, starts, goals, 5.5f, 1.5f, {}, jitter, noise, kNoCosts));
    EXPECT_FALSE(planRoute(unlinked, {}, starts, goals, 5.5f, 1.5f, {}, jitter, noise, kNoCosts));
    // A level that is not routed is fine; a start on it is skipped.
    const RouteStart onSecond[] = {{1.5f, 1.5f, 1}};
    const RouteGoal goalOnSecond[] = {goalAt(5.5f, 1.5f, 1.0f, 1)};
    EXPECT_TRUE(planRoute(unrouted, {}, onSecond, goalOnSecond, 5.5f, 1.5f, {}, jitter, noise, kNoCosts));
    // The only start lies on the level without a grid, so skipping it leaves the search with none.
    EXPECT_FALSE(planRoute(unrouted, {}, starts, goalOnSecond, 5.5f, 1.5f, {}, jitter, noise, kNoCosts));
    // Starts off the root square are skipped; with none left there is no plan.
    EXPECT_FALSE(planOn(level, {{-1.0f, 1.5f, 0}, {1.5f, 9.0f, 0}}, {goal}));
    EXPECT_TRUE(planOn(level, {{-1.0f, 1.5f, 0}, start}, {goal}));
}

TEST(RouteSearchTest, equalSeedsAndInputsGiveEqualPlans) {
    const TestLevel level = doorLevel();
    const std::vector<RouteStart> starts{{1.5f, 1.5f, 0}, {2.5f, 6.5f, 0}};
    const std::vector<RouteGoal> goals{goalAt(6.5f, 6.5f), goalAt(6.5f, 1.0f, 0.5f)};
    const auto first = planOn(level, starts, goals);
    ASSERT_TRUE(first);
    EXPECT_TRUE(samePlan(first, planOn(level, starts, goals)));
    // Only the jitter seed changes here, from 11 to 12, so the difference must come from that
    // generator.
    EXPECT_FALSE(samePlan(first, planOn(level, starts, goals, {}, {12, 29})));
}

TEST(RouteSearchTest, choosesTheHigherScoreThenTheCheaperRoute) {
    TestLevel level;
    level.done();
    const std::vector<RouteStart> starts{{1.5f, 1.5f, 0}};
    // With equal scores the cost decides: the second goal is one unit from the start, the first is
    // across the level. The plan reports its goal as an index into the list that was passed, hence
    // 1.
    const auto equal = planOn(level, starts, {goalAt(7.5f, 7.5f), goalAt(2.5f, 1.5f)});
    ASSERT_TRUE(equal);
    EXPECT_EQ(equal->goal, 1);
    // The far goal now scores 2 against 1 and wins although its route is longer, which shows that
    // cost only settles ties in score.
    const auto scored = planOn(level, starts, {goalAt(7.5f, 7.5f, 2.0f), goalAt(2.5f, 1.5f, 1.0f)});
    ASSERT_TRUE(scored);
    EXPECT_EQ(scored->goal, 0);
    EXPECT_EQ(scored->points.back().kind, Kind::Goal);
    EXPECT_FLOAT_EQ(scored->points.back().x, 7.5f);
}

TEST(RouteSearchTest, stopsOnceEveryGoalWasReached) {
    TestLevel level;
    level.add(wallItem({6, 6, 7, 7})).done();
    const RouteLevel levels[] = {level.level()};
    const RouteStart starts[] = {{1.5f, 1.5f, 0}};
    // Runs a search and counts the nodes still marked open when it ends. The generators are seeded
    // inside the lambda, so both calls begin alike and differ only in their goals. A plan is
    // required each time, since the first goal can be reached in both cases.
    const auto openLeft = [&](std::vector<RouteGoal> goals) {
        RouteRandom jitter{1};
        RouteRandom noise{2};
        RouteSearch search(levels, {}, 2.5f, 1.5f, {}, jitter, noise, kNoCosts);
        const bool planned = search.run(starts, goals).has_value();
        EXPECT_TRUE(planned);
        int open = 0;
        for (int node = 0; node < search.nodeCount(); ++node)
            open += search.node(node).state == RouteSearch::NodeState::Open ? 1 : 0;
        return open;
    };
    // Both goals near the start: the rest of the level is never expanded.
    EXPECT_GT(openLeft({goalAt(2.5f, 1.5f), goalAt(1.5f, 2.5f)}), 0);
    // A goal inside the wall is never reached, so the whole open list is spent.
    EXPECT_EQ(openLeft({goalAt(2.5f, 1.5f), goalAt(6.5f, 6.5f)}), 0);
}

TEST(RouteSearchTest, theOneLevelFormIsTheGeneralFormWithOneLevel) {
    const TestLevel level = doorLevel();
    // The level numbers 3 and 5 name no level here. The one-level form must ignore them, as the
    // general form gives the same plan with both set to 0.
    const std::vector<RouteStart> starts{{1.5f, 1.5f, 3}};
    const std::vector<RouteGoal> goals{goalAt(6.5f, 6.5f, 1.0f, 5)};
    const auto single = planOn(level, starts, goals);
    const RouteLevel levels[] = {level.level()};
    const RouteStart zeroStarts[] = {{1.5f, 1.5f, 0}};
    const RouteGoal zeroGoals[] = {goalAt(6.5f, 6.5f)};
    // These seeds have to match the defaults in Seeds, and the target has to be the first goal as
    // in planOn, or the two plans would differ for reasons unrelated to the levels.
    RouteRandom jitter{11};
    RouteRandom noise{29};
    const auto general = planRoute(levels, {}, zeroStarts, zeroGoals, 6.5f, 6.5f, {}, jitter, noise, kNoCosts);
    ASSERT_TRUE(single);
    EXPECT_TRUE(samePlan(single, general));
}

TEST(RouteSearchTest, aDoorBlockedFromOneSideIsPassedTheOtherWay) {
    const TestLevel level = doorLevel();
    RouteDoorState door;
    door.id = kDoor;
    door.cost = 2.0f;
    // Side 0 is the low-x half, so this refuses a crossing that begins at x = 1.5 and still allows
    // one that begins at x = 6.5.
    door.blockedFrom = {true, false};
    EXPECT_FALSE(planOn(level, {{1.5f, 4.5f, 0}}, {goalAt(6.5f, 4.5f)}, {door}));
    const auto back = planOn(level, {{6.5f, 4.5f, 0}}, {goalAt(1.5f, 4.5f)}, {door});
    ASSERT_TRUE(back);
    int approaches = 0;
    for (std::size_t i = 0; i < back->points.size(); ++i) {
        const RouteWaypoint& w = back->points[i];
        if (w.kind != Kind::DoorApproach) continue;
        ++approaches;
        EXPECT_EQ(w.door, kDoor);
        // An approach must be followed by the crossing of the same door. This check is fatal so
        // that points[i + 1] is not read past the end when an approach comes last.
        ASSERT_LT(i + 1, back->points.size());
        EXPECT_EQ(back->points[i + 1].kind, Kind::DoorCrossing);
        EXPECT_EQ(back->points[i + 1].door, kDoor);
    }
    EXPECT_EQ(approaches, 1);
    // Without a state the door is open both ways at cost 1; a NaN cost blocks it both ways.
    EXPECT_TRUE(planOn(level, {{1.5f, 4.5f, 0}}, {goalAt(6.5f, 4.5f)}));
    RouteDoorState broken = door;
    broken.cost = kNan;
    // Both sides are unblocked so that the NaN cost is the only thing left that can refuse the
    // door.
    broken.blockedFrom = {false, false};
    EXPECT_FALSE(planOn(level, {{6.5f, 4.5f, 0}}, {goalAt(1.5f, 4.5f)}, {broken}));
    // A later state of the same id replaces the earlier.
    EXPECT_TRUE(planOn(level, {{6.5f, 4.5f, 0}}, {goalAt(1.5f, 4.5f)}, {broken, door}));
}

TEST(RouteSearchTest, aCrossedDoorMarksTheSideTheRouteArrivesOn) {
    const TestLevel level = doorLevel();
    const RouteLevel levels[] = {level.level()};
    RouteRandom jitter{3};
    RouteRandom noise{4};
    RouteSearch search(levels, {}, 1.5f, 4.5f, {}, jitter, noise, kNoCosts);
    const RouteStart starts[] = {{6.5f, 4.5f, 0}};
    const RouteGoal goals[] = {goalAt(1.5f, 4.5f)};
    ASSERT_TRUE(search.run(starts, goals));
    ASSERT_TRUE(search.findDoor(kDoor));
    // The route runs from x = 6.5 to x = 1.5 and so arrives in the low-x half, which is side 0.
    EXPECT_TRUE(search.findDoor(kDoor)->sideUsed[0]);
}

TEST(RouteSearchTest, theEscapeWalksOutThroughFallingBlockLevels) {
    TestLevel level;
    // The footprints are nested: level 14 covers 3 to 5 inside level 12, which covers 2 to 6. The
    // start at (4.1, 4.2) is in the inner one, so the way out goes from 14 to 12 and then to open
    // floor.
    level.add(routeItem(RouteItemKind::ObjectFootprint, {2, 2, 6, 6}, FLT_MAX, 12, 7));
    level.add(routeItem(RouteItemKind::ObjectFootprint, {3, 3, 5, 5}, FLT_MAX, 14, 8));
    level.done();
    const std::vector<RouteStart> starts{{4.1f, 4.2f, 0}};
    const std::vector<RouteGoal> goals{goalAt(7.5f, 7.5f)};
    const auto plan = planOn(level, starts, goals);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->points.front().kind, Kind::Start);
    // With every start blocked the heuristic is quiet: other noise, same plan.
    EXPECT_TRUE(samePlan(plan, planOn(level, starts, goals, {}, {11, 999})));
    // A start on open ground gets the noise.
    const std::vector<RouteStart> free{{0.5f, 7.2f, 0}};
    const std::vector<RouteGoal> far{goalAt(7.5f, 0.5f)};
    // The jitter seed is held at 11 and only the noise seed moves from 5 to 6, so the noise alone
    // has to change the plan.
    const auto noisy = planOn(level, free, far, {}, {11, 5});
    EXPECT_FALSE(samePlan(noisy, planOn(level, free, far, {}, {11, 6})));
}

// Asking for a passage is not a plain query: entering a lower block level while escaping also
// lowers the search's escapeLevel. The order of the two calls therefore matters, as the second is
// judged against what the first left.
TEST(RouteSearchTest, escapingLowersTheLevelAndRefusesWorseCells) {
    TestLevel level;
    level.add(routeItem(RouteItemKind::ObjectFootprint, {0, 0, 4, 4}, FLT_MAX, 12, 7));
    level.add(routeItem(RouteItemKind::ObjectFootprint, {4, 4, 8, 8}, FLT_MAX, 13, 8));
    level.done();
    const RouteLevel levels[] = {level.level()};
    RouteRandom jitter{3};
    RouteRandom noise{4};
    RouteSearch search(levels, {}, 0.0f, 0.0f, {}, jitter, noise, kNoCosts);
    // Set by hand to stand for a search that began inside a level 14 block. The first cell has
    // level 12, which is below 14, so it may be entered and the limit drops to 12.
    search.escapeLevel = 14;
    const RouteSearch::CellPassage twelve = search.passage(search.cellAt(0, 1, 1));
    EXPECT_EQ(twelve.code, 12);
    EXPECT_TRUE(twelve.escaping);
    EXPECT_EQ(twelve.cost, 4.0);
    EXPECT_EQ(search.escapeLevel, 12);
    // This cell's 13 is above the 12 reached so far, so it is refused, and a refusal must leave
    // the limit as it was.
    const RouteSearch::CellPassage thirteen = search.passage(search.cellAt(0, 5, 5));
    EXPECT_FALSE(thirteen.enterable());
    EXPECT_EQ(search.escapeLevel, 12);
}

TEST(RouteSearchTest, aGoalJustInsideABlockedLeafMovesPastItsEdge) {
    TestLevel level;
    level.add(wallItem({4, 0, 8, 8})).done();
    // The wall's edge is at x = 4. A goal 0.01 inside it is moved to 3.999, just outside, with y
    // unchanged; a goal 0.05 inside is too deep and stays unreachable.
    const auto near = planOn(level, {{1.5f, 2.5f, 0}}, {goalAt(4.01f, 2.5f)});
    ASSERT_TRUE(near);
    EXPECT_FLOAT_EQ(near->points.back().x, 3.999f);
    EXPECT_FLOAT_EQ(near->points.back().y, 2.5f);
    EXPECT_FALSE(planOn(level, {{1.5f, 2.5f, 0}}, {goalAt(4.05f, 2.5f)}));
}

// Two levels of 8 x 8, joined by a portal from (6.5, 6.5) on the first to (1.5, 1.5) on the second.
struct TwoLevels {
    TestLevel first;
    TestLevel second;
    // Each wall leaves one gap, at x above 6 on the first level and at y above 6 on the second, so
    // a route has to go round a wall on its way to or from the portal.
    TwoLevels() {
        first.add(wallItem({0, 4, 6, 4.5f})).done();
        second.add(wallItem({2, 0, 2.5f, 6})).done();
    }
    std::optional<RoutePlan> plan(RouteStart start, RouteGoal goal, bool twoWay) const {
        // These levels point into this object and last only for the call. The target is the goal's
        // position even when the start is on the other level.
        const RouteLevel levels[] = {first.level(), second.level()};
        RoutePortal portal;
        portal.x = {6.5f, 1.5f};
        portal.y = {6.5f, 1.5f};
        portal.level = {0, 1};
        portal.twoWay = twoWay;
        portal.cost = 3.0f;
        const RoutePortal portals[] = {portal};
        const RouteStart starts[] = {start};
        const RouteGoal goals[] = {goal};
        RouteRandom jitter{5};
        RouteRandom noise{6};
        return planRoute(levels, portals, starts, goals, goal.x, goal.y, {}, jitter, noise, kNoCosts);
    }
};

TEST(RouteSearchTest, aOneWayPortalIsTakenFromItsFirstEndOnly) {
    const TwoLevels lot;
    const auto up = lot.plan({1.5f, 1.5f, 0}, goalAt(6.5f, 1.5f, 1.0f, 1), false);
    ASSERT_TRUE(up);
    std::vector<Kind> portalKinds;
    for (const RouteWaypoint& w : up->points) {
        if (w.kind == Kind::PortalDeparture || w.kind == Kind::PortalArrival) {
            portalKinds.push_back(w.kind);
            EXPECT_EQ(w.portal, 0);
        }
    }
    EXPECT_EQ(portalKinds, (std::vector<Kind>{Kind::PortalDeparture, Kind::PortalArrival}));
    EXPECT_EQ(up->points.front().level, 0);
    EXPECT_EQ(up->points.back().level, 1);
    for (const RouteWaypoint& w : up->path) {
        const bool portalEnd = w.kind == Kind::PortalDeparture || w.kind == Kind::PortalArrival;
        // The detailed path carries the portal's index at the portal's two ends only; elsewhere it
        // is -1.
        EXPECT_EQ(w.portal, portalEnd ? 0 : -1);
    }
    EXPECT_EQ(up->path.back().level, 1);

    // The same trip in reverse, from the portal's second end to its first. It fails one way and
    // succeeds once twoWay is set, so the walls are not what stops it.
    EXPECT_FALSE(lot.plan({6.5f, 1.5f, 1}, goalAt(1.5f, 1.5f, 1.0f, 0), false));
    EXPECT_TRUE(lot.plan({6.5f, 1.5f, 1}, goalAt(1.5f, 1.5f, 1.0f, 0), true));
}

TEST(RouteSearchTest, shorteningKeepsTheChainLinkedAndNeverDearer) {
    const TestLevel level = doorLevel();
    const RouteLevel levels[] = {level.level()};
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RouteRandom jitter{seed};
        RouteRandom noise{seed * 7};
        RouteSearch search(levels, {}, 7.5f, 7.5f, {}, jitter, noise, kNoCosts);
        const RouteStart starts[] = {{0.5f, 0.5f, 0}};
        const RouteGoal goals[] = {goalAt(7.5f, 7.5f)};
        const double before = [&] {
            RouteRandom j{seed};
            RouteRandom n{seed * 7};
            RouteSearch plain(levels, {}, 7.5f, 7.5f, {}, j, n, kNoCosts);
            plain.run(starts, goals);
            return plain.node(plain.foundChain.back()).g;
        }();
        const auto plan = search.run(starts, goals);
        ASSERT_TRUE(plan);
        const std::vector<int>& chain = search.shortenedChain;
        EXPECT_LE(chain.size(), search.foundChain.size());
        // Shortening may drop nodes, but each remaining pair of neighbours must still be linked,
        // or the route would jump between places that do not touch.
        for (std::size_t i = 1; i < chain.size(); ++i)
            EXPECT_TRUE(search.linked(chain[i - 1], chain[i])) << i;
        EXPECT_LE(search.node(chain.back()).g, before + 1e-9);
        EXPECT_EQ(plan->points.front().kind, Kind::Start);
        EXPECT_EQ(plan->points.back().kind, Kind::Goal);
        for (const RouteWaypoint& w : plan->points) {
            EXPECT_EQ(w.heading, RouteWaypoint::kNoHeading);
            EXPECT_EQ(w.hold, 0.0f);
            EXPECT_EQ(w.level, 0);
        }
    }
}

// The shortened chain's cells: none twice, each node's parent the node before it, and each cell entered just
// inside the edge it shares with the cell before it.
void expectSoundChain(RouteSearch& search, const RouteGrid& grid, const std::string& name) {
    const std::vector<int>& chain = search.shortenedChain;
    std::set<int> cells;
    for (std::size_t k = 1; k < chain.size(); ++k) {
        const RouteSearch::Node& node = search.node(chain[k]);
        if (node.kind != RouteSearch::NodeKind::Cell) continue;
        EXPECT_TRUE(cells.insert(chain[k]).second) << name << " cell " << chain[k] << " twice";
        const RouteSearch::Node& before = search.node(chain[k - 1]);
        // A cell that follows something other than a cell, such as the start, shares no edge with
        // it, so only its uniqueness is checked.
        if (before.kind != RouteSearch::NodeKind::Cell) continue;
        EXPECT_EQ(node.parent, chain[k - 1]) << name << " node " << k;
        const RouteRect into = grid.cells[static_cast<std::size_t>(chain[k])].bounds();
        const RouteRect from = grid.cells[static_cast<std::size_t>(chain[k - 1])].bounds();
        const auto near = [](float a, float b) { return std::fabs(a - b) <= 0.0101f; };
        EXPECT_TRUE(node.x >= into.x0 && node.x <= into.x1 && node.y >= into.y0 && node.y <= into.y1)
            << name << " node " << k;
        // The entry point must lie within about 0.01 of one of the previous cell's edges. Either
        // axis will do, since a step can leave through a vertical or a horizontal side.
        const bool byX = near(node.x, from.x0) || near(node.x, from.x1);
        const bool byY = near(node.y, from.y0) || near(node.y, from.y1);
        EXPECT_TRUE(byX || byY) << name << " node " << k << " enters at " << node.x << ", " << node.y;
    }
}

TEST(RouteSearchTest, aShortenedRouteNeverPassesBackThroughACellOnItsChain) {
    TestLevel level;
    // The goal lies inside this costly area near its low-x side while the start is beyond its
    // high-x side, so going round competes with going straight through.
    level.add(routeItem(RouteItemKind::ZoraRing, {1, 0.5f, 4, 3.5f}, 10.0f, 1, 9)).done();
    const RouteLevel levels[] = {level.level()};
    RouteRandom jitter{11};
    RouteRandom noise{29};
    RouteSearch search(levels, {}, 1.38479f, 3.00126f, {}, jitter, noise, kNoCosts);
    const RouteStart starts[] = {{6.5f, 2.0f, 0}};
    const RouteGoal goals[] = {goalAt(1.38479f, 3.00126f)};
    ASSERT_TRUE(search.run(starts, goals));
    expectSoundChain(search, level.grid, "the ring");

    // The generator gives the same numbers for a seed everywhere, but the standard leaves the
    // distributions' method open, so a round number from a failure may mean another maze under a
    // different standard library.
    std::mt19937 random(77);
    std::uniform_real_distribution<float> corner(0.0f, 8.0f);
    std::uniform_real_distribution<float> side(0.2f, 3.0f);
    std::uniform_real_distribution<float> weight(2.0f, 20.0f);
    for (int round = 0; round < 300; ++round) {
        TestLevel maze;
        for (int i = 0; i < 6; ++i) {
            const float x = corner(random);
            const float y = corner(random);
            // Areas are cut off at the level's edge: a corner at 7 with a side of 2 ends at 8, not
            // 9.
            const RouteRect rect{x, y, std::min(8.0f, x + side(random)), std::min(8.0f, y + side(random))};
            maze.add(routeItem(RouteItemKind::ZoraRing, rect, weight(random), 1, 10 + static_cast<unsigned>(i)));
        }
        maze.done();
        const float sx = corner(random), sy = corner(random), gx = corner(random), gy = corner(random);
        const RouteLevel mazeLevels[] = {maze.level()};
        RouteRandom j{static_cast<std::uint32_t>(round)};
        RouteRandom n{3};
        RouteSearch mazeSearch(mazeLevels, {}, gx, gy, {}, j, n, kNoCosts);
        const RouteStart from[] = {{sx, sy, 0}};
        const RouteGoal to[] = {goalAt(gx, gy)};
        if (!mazeSearch.run(from, to)) continue;
        expectSoundChain(mazeSearch, maze.grid, "round " + std::to_string(round));
    }
}

// A flood fill over the links decides on its own whether start and goal are joined, and the
// planner must agree in both directions: no missed route and no invented one.
TEST(RouteSearchTest, findsAPlanExactlyWhenOpenLeavesJoinStartAndGoal) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> corner(0.0f, 8.0f);
    std::uniform_real_distribution<float> side(0.2f, 3.0f);
    int planned = 0;
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        TestLevel level;
        // Bars across the level, some of which cut it in two.
        for (int i = 0; i < 8; ++i) {
            const float x = corner(random);
            const float y = corner(random);
            const float length = side(random) * 2.5f;
            // Even bars lie flat and odd ones stand upright. Each is 0.3 thick and between 0.5 and
            // 7.5 long.
            const RouteRect bar =
                i % 2 == 0 ? RouteRect{x, y, x + length, y + 0.3f} : RouteRect{x, y, x + 0.3f, y + length};
            level.add(wallItem(bar, 2 + static_cast<unsigned>(i)));
        }
        level.done();
        const RouteGrid& grid = level.grid;
        const auto open = [&](int leaf) {
            return grid.passage(grid.cells[static_cast<std::size_t>(leaf)], nullptr).block < 2;
        };
        float sx, sy, gx, gy;
        // Both ends are drawn again until they fall on open leaves. Otherwise the planner could
        // escape from a block or shift a goal past an edge, which the flood fill does not model.
        do {
            sx = corner(random);
            sy = corner(random);
        } while (!open(grid.leafAt(sx, sy)));
        do {
            gx = corner(random);
            gy = corner(random);
        } while (!open(grid.leafAt(gx, gy)));
        std::set<int> seen{grid.leafAt(sx, sy)};
        std::deque<int> pending{grid.leafAt(sx, sy)};
        while (!pending.empty()) {
            const int leaf = pending.front();
            pending.pop_front();
            for (int next : level.links.neighbours[static_cast<std::size_t>(leaf)]) {
                // A leaf is marked as seen when it is queued, not when it is taken out, so it
                // enters the queue once and the fill ends even though links form cycles.
                if (open(next) && seen.insert(next).second) pending.push_back(next);
            }
        }
        const bool joined = seen.count(grid.leafAt(gx, gy)) > 0;
        const auto plan = planOn(level, {{sx, sy, 0}}, {goalAt(gx, gy)}, {}, {static_cast<std::uint32_t>(round), 3});
        ASSERT_EQ(plan.has_value(), joined) << "round " << round;
        (joined ? planned : refused)++;
        if (!plan) continue;
        for (const RouteWaypoint& w : plan->points)
            EXPECT_TRUE(open(grid.leafAt(w.x, w.y))) << round;
    }
    // Both outcomes have to occur, or the agreement above would have been tested on one side only.
    EXPECT_GT(planned, 5);
    EXPECT_GT(refused, 0);
}

// The open list gives its entries in the order std::priority_queue with std::greater does, ties in f broken by the
// sequence number and then the node, and entries with a cost that is not a number where that queue puts them.
TEST(RouteSearchOpenListTest, popsInThePriorityQueuesOrder) {
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        RouteSearch::OpenList open;
        std::priority_queue<RouteSearch::Entry, std::vector<RouteSearch::Entry>, std::greater<RouteSearch::Entry>>
            plain;
        for (int i = 0; i < 200; ++i) {
            // The values are few on purpose: eight costs, four sequence numbers and sixteen nodes
            // make 512 combinations, so 200 entries give many ties. About one cost in fifty is
            // NaN.
            const double f = random() % 50 == 0 ? std::nan("") : static_cast<double>(random() % 8) * 0.5;
            const double seq = static_cast<double>(random() % 4);
            const int node = static_cast<int>(random() % 16);
            open.emplace(f, seq, node);
            plain.emplace(f, seq, node);
            if (random() % 3 == 0) {
                // The costs are compared by their bits because a NaN is not equal to itself under
                // ==. Neither queue can be empty here, as an entry was pushed just before.
                ASSERT_EQ(std::bit_cast<std::uint64_t>(std::get<0>(open.top())),
                          std::bit_cast<std::uint64_t>(std::get<0>(plain.top())));
                ASSERT_EQ(std::get<1>(open.top()), std::get<1>(plain.top()));
                ASSERT_EQ(std::get<2>(open.top()), std::get<2>(plain.top()));
                open.pop();
                plain.pop();
            }
        }
        // Whatever the mixed pushes and pops left is drained in step. The standard queue drives
        // the loop, so the open list is checked for being empty before its top is read.
        for (; !plain.empty(); plain.pop(), open.pop()) {
            ASSERT_FALSE(open.empty());
            ASSERT_EQ(std::bit_cast<std::uint64_t>(std::get<0>(open.top())),
                      std::bit_cast<std::uint64_t>(std::get<0>(plain.top())));
            ASSERT_EQ(std::get<2>(open.top()), std::get<2>(plain.top()));
        }
        EXPECT_TRUE(open.empty());
    }
}

} // namespace
} // namespace wrn::sim
