/*
 * Checks how LotRoutes turns a slot into a route or a list of placement spots, with the goal
 * searches and the planner replaced by recording fakes. A test loads `searches` with goals, misses
 * and a plan, calls routeToSlot or placementSpots, and then reads the answer or the recorded
 * calls. Data runs from the goals found, through the plan's goal index, to the route's reason,
 * points, tag, bone and facing; placement spots stop at the goals. Expected facings and stand
 * answers come from the real slot and standing functions.
 */
#include "slot_routing_fixture.h"

#include "sim/routing/standing.h"
#include "sim/slots/slot_place.h"
#include "sim/slots/slot_target.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kItem = 0x0000175E;
constexpr std::uint32_t kChair = 0x00C0FFEE;
// Counter value n is expected to seed a search with n times this factor modulo 2^32. It is odd,
// which is what lets inverseOf find a counter value whose product is 1.
constexpr std::uint32_t kSeedFactor = 0x9E3779B1u;

// The tag lands in `seat` and comes back as the route's goalTag. hasFacing keeps its default, so
// the facing has to come from the slot's rule unless a test sets one on the goal.
sim::RouteGoal goalAt(float x, float y, float score = 50.0f, std::uint16_t tag = 0, std::int16_t bone = -1) {
    sim::RouteGoal goal;
    goal.x = x;
    goal.y = y;
    goal.score = score;
    goal.seat = tag;
    goal.bone = bone;
    return goal;
}

// `goal` is an index into searches.goals, not an id: with the two goals of the reasons test, index
// 1 makes the route carry the second goal's tag 9 and bone 2.
sim::RoutePlan planTo(int goal, std::vector<sim::RouteWaypoint> path) {
    sim::RoutePlan plan;
    plan.goal = goal;
    plan.path = std::move(path);
    return plan;
}

// The inverse of an odd number modulo 2^32, by Newton's steps.
std::uint32_t inverseOf(std::uint32_t odd) {
    std::uint32_t inverse = odd;
    // An odd number squared is 1 modulo 8, so the starting value is right in its lowest 3 bits.
    // Each step doubles the correct bits, to 6, 12, 24 and 48, so four steps cover 32 bits and the
    // fifth multiplies by 1. Unsigned wrapping supplies the modulo.
    for (int step = 0; step < 5; ++step)
        inverse *= 2u - odd * inverse;
    return inverse;
}

TEST_F(SlotRoutingTest, theRouteSourcesInstallBothSlotCallbacks) {
    sim::World bare;
    EXPECT_FALSE(bare.slotRoute || bare.slotPlacementSpots);
    EXPECT_TRUE(world.slotRoute && world.slotPlacementSpots);
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(5.5f, 5.5f);
    searches.goals = {goalAt(5.0f, 5.5f, 50.0f, 3, 1)};
    searches.plan = planTo(0, {stepOf(sim::WaypointKind::Start, 1.0f, 1.0f), stepOf(sim::WaypointKind::Goal, 5, 5.5f)});
    const sim::SlotRoute route = world.slotRoute(zora, target, offsetSlot(0.5f, 0.0f), {});
    EXPECT_EQ(route.reason, 0);
    EXPECT_EQ(route.points, (std::vector<std::pair<float, float>>{{1.0f, 1.0f}, {5.0f, 5.5f}}));
    // The same goal answers here without its tag or the start point, since placing lists the goals
    // themselves and not a path.
    EXPECT_EQ(world.slotPlacementSpots(zora, target, offsetSlot(0.5f, 0.0f), {}),
              (std::vector<std::pair<float, float>>{{5.0f, 5.5f}}));
}

// A reason depends on the search kind as well as on what went wrong. A swept slot looks at
// seatTaken and not at the misses, and a point slot the other way round: a taken seat gives 7 for
// the swept slot but leaves the point slot at 6, and misses of {true, true} leave the swept slot
// at 6.
TEST_F(SlotRoutingTest, reasonsFollowTheSlotKindAndWhatTheSearchesFound) {
    struct Case {
        const char* name;
        slot::Entry slot;
        std::vector<sim::RouteGoal> goals;
        sim::GoalMisses misses;
        bool seatTaken;
        bool planned;
        std::uint16_t reason;
    };
    const slot::Entry swept = offsetSlot(1.0f, 0.0f, 0x11);
    const slot::Entry point = offsetSlot(1.0f, 0.0f);
    const std::vector<sim::RouteGoal> two = {goalAt(2.0f, 2.0f, 10.0f, 4, 0), goalAt(3.0f, 3.0f, 20.0f, 9, 2)};
    const Case cases[] = {
        {"swept, a seat taken", swept, {}, {}, true, false, 7},
        {"swept, nothing found", swept, {}, {true, true}, false, false, 6},
        {"bone, something in the way", boneSlot(0), {}, {true, true}, false, false, 7},
        {"point, a wall too near", point, {}, {false, true}, false, false, 9},
        {"point, nothing missed", point, {}, {}, true, false, 6},
        {"goals but no plan", point, two, {}, false, false, 2},
        {"routed", point, two, {}, false, true, 0},
    };
    for (const Case& c : cases) {
        sim::SimObject& zora = zoraAt(1.0f, 1.0f);
        sim::SimObject& target = targetAt(4.5f, 4.5f);
        searches.goals = c.goals;
        searches.misses = c.misses;
        searches.seatTaken = c.seatTaken;
        searches.plan.reset();
        if (c.planned)
            searches.plan = planTo(1, {stepOf(sim::WaypointKind::Start, 1, 1), stepOf(sim::WaypointKind::Goal, 3, 3)});
        const sim::SlotRoute route = routes.routeToSlot(zora, target, c.slot, {});
        EXPECT_EQ(route.reason, c.reason) << c.name;
        // The plan names index 1, so the tag 9 and bone 2 of the second goal must come out, not
        // the 4 and 0 of the first. Without a route the tag is 0 and the bone -1.
        EXPECT_EQ(route.goalTag, c.planned ? 9 : 0) << c.name;
        EXPECT_EQ(route.goalBone, c.planned ? 2 : -1) << c.name;
        EXPECT_EQ(route.points.empty(), !c.planned) << c.name;
        world.removeOne(zora);
        world.removeOne(target);
        world.purge();
    }
}

TEST_F(SlotRoutingTest, withoutAGridOnTheObjectsLevelTheAnswerIsSixOnceTheZoraAreRinged) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& other = zoraAt(5.0f, 5.0f);
    sim::SimObject& high = targetAt(4.5f, 4.5f, 9);
    EXPECT_EQ(routes.routeToSlot(zora, high, offsetSlot(1.0f, 0.0f), {}).reason, 6);
    EXPECT_TRUE(searches.goalCalls.empty());
    // Bound by reference, so the check after the second call sees the updated map. The rings are
    // made even though the route fails, and the walking Zora itself gets none.
    const std::map<short, sim::ZoraRings>& rings = routes.routeWorldState->rings;
    EXPECT_TRUE(rings.contains(other.id));
    EXPECT_FALSE(rings.contains(zora.id));
    EXPECT_FALSE(rings.at(other.id).noOuterRing);

    // A Zora as the goal object is the marked one.
    routes.routeToSlot(zora, other, offsetSlot(1.0f, 0.0f), {});
    EXPECT_TRUE(rings.at(other.id).noOuterRing);

    std::unique_ptr<content::Lot> none;
    sim::LotRoutes unrouted{world, code, vm, {none, savedNames, savedGuids, savedJoints}, nullptr};
    EXPECT_EQ(unrouted.routeToSlot(zora, high, offsetSlot(1.0f, 0.0f), {}).reason, 6) << "no route world";
    EXPECT_TRUE(unrouted.placementSpots(zora, high, offsetSlot(1.0f, 0.0f), {}).empty());
}

TEST_F(SlotRoutingTest, eachSearchSeedsItsRandomFromTheNextCounterValue) {
    // The counter is raised before it is multiplied, so the first seed is 1 times the factor and
    // not 0.
    EXPECT_EQ(routes.searchRandom().state, kSeedFactor);
    EXPECT_EQ(routes.searchRandom().state, 2u * kSeedFactor);
    EXPECT_EQ(routes.routeCounter, 2u);
    // Raising this wraps the counter to 0, whose product is 0; the state is then replaced by 1, so
    // the search does not start from zero.
    routes.routeCounter = 0xFFFFFFFFu;
    EXPECT_EQ(routes.searchRandom().state, 1u) << "a product of 0";
    EXPECT_EQ(routes.routeCounter, 0u);
    // One below the inverse, so the raise lands on the inverse itself and the product is 1 with no
    // replacement. Counter values 0 and this inverse therefore give the same seed.
    routes.routeCounter = inverseOf(kSeedFactor) - 1u;
    EXPECT_EQ(routes.searchRandom().state, 1u) << "a product of 1";
}

TEST_F(SlotRoutingTest, searchesInARowUseNewSeedsAndThePlannerAdvancesTheLastingRandom) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    searches.goals = {goalAt(4.0f, 4.5f)};
    searches.plan = planTo(0, {stepOf(sim::WaypointKind::Start, 1, 1), stepOf(sim::WaypointKind::Goal, 4, 4.5f)});
    // The fake planner draws twice from the lasting random for each plan, which the pairs of
    // next() below replay.
    searches.lastingDraws = 2;
    routes.routeRandom.state = 12345;
    const std::vector<std::optional<sim::ModelBone>> joints{sim::ModelBone{}};
    routes.routeToSlot(zora, target, boneSlot(0), joints);
    routes.routeToSlot(zora, target, boneSlot(0), joints);

    ASSERT_EQ(searches.goalCalls.size(), 2u);
    EXPECT_EQ(searches.goalCalls[0].seed, kSeedFactor);
    EXPECT_EQ(searches.goalCalls[1].seed, 2u * kSeedFactor);
    EXPECT_EQ(searches.goalCalls[0].bones, 1u);
    EXPECT_TRUE(searches.goalCalls[0].misses);
    ASSERT_EQ(searches.planCalls.size(), 2u);
    sim::RouteRandom lasting{12345};
    EXPECT_EQ(searches.planCalls[0].lasting, lasting.state);
    // The goal search and the planner of one call share a seed, so the counter moves once per
    // route: the second call gets twice the factor, not three times.
    EXPECT_EQ(searches.planCalls[0].search, kSeedFactor);
    lasting.next();
    lasting.next();
    EXPECT_EQ(searches.planCalls[1].lasting, lasting.state);
    EXPECT_EQ(searches.planCalls[1].search, 2u * kSeedFactor);
    lasting.next();
    lasting.next();
    EXPECT_EQ(routes.routeRandom.state, lasting.state);
    EXPECT_TRUE(searches.planCalls[0].costFor) << "the Zora's intersection test";
}

TEST_F(SlotRoutingTest, theSlotKindPicksTheGoalSearchAroundTheGoalObjectForTheWalker) {
    struct Case {
        const char* name;
        slot::Entry slot;
        const char* kind;
    };
    const Case cases[] = {{"bone", boneSlot(0), "bone"},
                          {"point", offsetSlot(1.0f, 0.0f), "point"},
                          {"swept", offsetSlot(1.0f, 0.0f, 0x80), "swept"}};
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    sim::SimObject& item = place(boxType(kItem), 2.5f, 1.5f);
    for (const Case& c : cases) {
        searches.goalCalls.clear();
        routes.routeToSlot(zora, target, c.slot, {});
        routes.placementSpots(item, target, c.slot, {});
        ASSERT_EQ(searches.goalCalls.size(), 2u) << c.name;
        for (const FakeSlotSearches::GoalCall& call : searches.goalCalls) {
            EXPECT_EQ(call.kind, c.kind) << c.name;
            EXPECT_EQ(call.base, target.id) << c.name;
        }
        const bool point = std::string(c.kind) == "point";
        EXPECT_EQ(searches.goalCalls[0].walker, point ? 0 : zora.id) << c.name;
        EXPECT_EQ(searches.goalCalls[1].walker, point ? 0 : item.id) << c.name;
        EXPECT_FALSE(searches.goalCalls[0].placing) << c.name;
        EXPECT_TRUE(searches.goalCalls[1].placing) << c.name;
        // When routing, the swept search is the one kind without a misses record; the bone and
        // point searches fill one for reasons such as 7 and 9.
        EXPECT_EQ(searches.goalCalls[0].misses, !point ? std::string(c.kind) == "bone" : true) << c.name;
        EXPECT_FALSE(searches.goalCalls[1].misses) << "placing records no misses: " << c.name;
    }
}

TEST_F(SlotRoutingTest, theGoalsAreMadeAroundWhereAHeldObjectReallyIs) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& table = targetAt(4.5f, 4.5f);
    slot::Entry shelf;
    shelf.x = 1.0f; // a tile along the table's facing
    code.types.at(kTarget).containerSlots = {shelf};
    // The held object's own coordinates equal the table's, so a search made around them would lack
    // the extra tile, 65536 in fixed point, that the last check looks for.
    sim::SimObject& held = place(boxType(kItem), 4.5f, 4.5f);
    held.objectData[sim::object_data::kContainer] = table.id;
    routes.routeToSlot(zora, held, offsetSlot(1.0f, 0.0f), {});
    ASSERT_EQ(searches.goalCalls.size(), 1u);
    EXPECT_EQ(searches.goalCalls[0].base, held.id);
    EXPECT_EQ(searches.goalCalls[0].basePlace, std::make_pair(table.x + 65536, table.y));
}

TEST_F(SlotRoutingTest, placementSpotsAreTheGoalsByScoreHighestFirstEqualScoresInOrder) {
    sim::SimObject& table = targetAt(4.5f, 4.5f);
    sim::SimObject& item = place(boxType(kItem), 1.5f, 1.5f);
    // Scores 5, 9, 5, 9 put the second and fourth goals first, then the first and third; an
    // unstable sort could swap the ties.
    searches.goals = {goalAt(1, 1, 5), goalAt(2, 2, 9), goalAt(3, 3, 5), goalAt(4, 4, 9)};
    EXPECT_EQ(routes.placementSpots(item, table, offsetSlot(1.0f, 0.0f), {}),
              (std::vector<std::pair<float, float>>{{2, 2}, {4, 4}, {1, 1}, {3, 3}}));
    EXPECT_TRUE(searches.planCalls.empty());

    sim::SimObject& high = targetAt(4.5f, 4.5f, 9);
    searches.goalCalls.clear();
    EXPECT_TRUE(routes.placementSpots(item, high, offsetSlot(1.0f, 0.0f), {}).empty()) << "no grid there";
    EXPECT_TRUE(searches.goalCalls.empty());
}

TEST_F(SlotRoutingTest, placingStandsTheObjectsLeaderStrictlyWhateverFitIsAsked) {
    sim::SimObject& chair = place(boxType(kChair), 2.5f, 2.5f);
    standable(chair);
    sim::SimObject& part = place(boxType(kItem), 2.5f, 2.5f);
    // These two entries make `part` a piece of the object led by the chair, so the chair's id is
    // the one the stand tests must leave out.
    part.definition.words[sim::kMultiTileWord] = 1;
    part.objectData[sim::object_data::kGroup] = chair.id;
    standable(place(*targetType, 5.5f, 2.5f));
    sim::SimObject& table = targetAt(4.5f, 5.5f);
    int inspected = 0;
    searches.inspect = [&](const sim::SlotGoalWorld& goals) {
        ++inspected;
        EXPECT_TRUE(goals.placing);
        EXPECT_EQ(goals.walls, world.walls.get());
        EXPECT_FALSE(goals.typeEightAt || goals.zoraTooClose || goals.hasFloor || goals.seatsAt);
        ASSERT_TRUE(goals.canStand && goals.floorCost);
        const sim::RouteGrid& grid = *routes.routeWorldState->level(0);
        const auto leader = unsigned(chair.id);
        // Guards the comparison below: if the two fits agreed at every sample, ignoring the
        // requested fit could not be told from using it.
        bool fitMatters = false;
        for (float x = 4.5f; x < 6.5f; x += 0.1f) {
            const bool strict = sim::canStandAt(grid, x, 2.5f, leader, nullptr, sim::GoalFit::Solid);
            fitMatters |= strict != sim::canStandAt(grid, x, 2.5f, leader, nullptr, sim::GoalFit::Overlap);
            // The arguments 3, 999 and Overlap are all overridden: the answer is the one for this
            // grid, the chair's id and the Solid fit.
            EXPECT_EQ(goals.canStand(3, x, 2.5f, 999u, sim::GoalFit::Overlap), strict) << x;
            EXPECT_EQ(goals.floorCost(3, x, 2.5f), sim::floorCostAt(grid, x, 2.5f)) << x;
        }
        EXPECT_TRUE(fitMatters);
        EXPECT_FALSE(sim::canStandAt(grid, 2.5f, 2.5f, 999u, nullptr, sim::GoalFit::Solid));
        EXPECT_TRUE(goals.canStand(0, 2.5f, 2.5f, 999u, sim::GoalFit::Solid)) << "the leader's own footprint";
    };
    routes.placementSpots(part, table, offsetSlot(1.0f, 0.0f), {});
    EXPECT_EQ(inspected, 1);
}

TEST_F(SlotRoutingTest, aGoalsOwnFacingWinsElseTheSlotsRuleGivesIt) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    target.objectData[sim::object_data::kDirection] = 2;
    const sim::ModelBone turned{0.5f, 0.0f, 1.5707964f, 0.0f};
    const sim::ModelBone elsewhere{-0.5f, 0.0f, 0.0f, 0.0f};
    // Where each bone's slot puts a Zora, from the object's place and facing.
    const auto targetOf = [&](const slot::Entry& slot, const sim::ModelBone& bone) {
        const std::optional<sim::SnapTarget> at = sim::routingSlotTarget(target, slot, bone);
        return std::make_pair(float(at->first) / 65536.0f, float(at->second) / 65536.0f);
    };
    const slot::Entry bone = boneSlot(0);
    slot::Entry facingPoint = offsetSlot(1.0f, 0.0f);
    facingPoint.routeFlags = kSetsFacingFlag;
    slot::Entry swept = offsetSlot(1.0f, 0.0f, 0x01);
    swept.stored17 = 0xFFFFFFFF; // -1: toward the object
    const auto [bx, by] = targetOf(bone, turned);
    const auto [px, py] = targetOf(facingPoint, turned);
    const std::optional<sim::SnapTarget> boneless = sim::routingSlotTarget(target, facingPoint, std::nullopt);
    ASSERT_TRUE(boneless && boneless->facing);
    const float qx = float(boneless->first) / 65536.0f;
    const float qy = float(boneless->second) / 65536.0f;

    struct Case {
        const char* name;
        slot::Entry slot;
        std::vector<std::optional<sim::ModelBone>> bones;
        sim::RouteGoal goal;
        std::optional<int> facing;
    };
    sim::RouteGoal own = goalAt(bx, by);
    own.facing = 5;
    own.hasFacing = true;
    const std::optional<int> sweptFacing = sim::slotGoalFacing(target, swept, 3.0f, 4.5f);
    ASSERT_TRUE(sweptFacing);
    // Absent and non-matching bones are passed over, so in the second case the third bone supplies
    // the facing. The tolerance holds per axis: offsets of 0.0009 on both axes match although the
    // distance is about 0.0013, and 0.002 on one axis does not. Without bones, or with none
    // present, a point slot falls back on its boneless target, while a bone slot gives no facing.
    const Case cases[] = {
        {"own facing", bone, {turned}, own, 5},
        {"bone target", bone, {std::nullopt, elsewhere, turned}, goalAt(bx, by), sim::boneSlotFacing(target, turned)},
        {"bone target within 0.001",
         bone,
         {turned},
         goalAt(bx + 0.0009f, by - 0.0009f),
         sim::boneSlotFacing(target, turned)},
        {"no bone target matches", bone, {turned}, goalAt(bx + 0.002f, by), std::nullopt},
        {"no bones", bone, {}, goalAt(bx, by), std::nullopt},
        {"point target",
         facingPoint,
         {turned},
         goalAt(px, py),
         sim::routingSlotTarget(target, facingPoint, turned)->facing.value()},
        {"point target without a facing", offsetSlot(1.0f, 0.0f), {turned}, goalAt(px, py), std::nullopt},
        {"point target without bones", facingPoint, {}, goalAt(qx, qy), *boneless->facing},
        {"point target of no bone present", facingPoint, {std::nullopt}, goalAt(qx, qy), *boneless->facing},
        {"point target without bones or a facing", offsetSlot(1.0f, 0.0f), {}, goalAt(qx, qy), std::nullopt},
        {"no point target matches", facingPoint, {}, goalAt(qx + 0.002f, qy), std::nullopt},
        {"swept", swept, {}, goalAt(3.0f, 4.5f), sweptFacing},
    };
    for (const Case& c : cases) {
        searches.goals = {c.goal};
        // The path ends at 2, 2, away from the goals under test, so a facing worked out from the
        // path's end instead of the goal would be caught.
        searches.plan = planTo(0, {stepOf(sim::WaypointKind::Start, 1, 1), stepOf(sim::WaypointKind::Goal, 2, 2)});
        const sim::SlotRoute route = routes.routeToSlot(zora, target, c.slot, c.bones);
        ASSERT_EQ(route.reason, 0) << c.name;
        EXPECT_EQ(route.hasFacing, c.facing.has_value()) << c.name;
        if (c.facing) {
            EXPECT_EQ(route.facing, *c.facing) << c.name;
        }
    }
}

TEST_F(SlotRoutingTest, anObjectHeldInATablesSlotGivesItsBoneSlotsFacingAtTheHeldPlace) {
    constexpr std::uint32_t kTable = 0x00007AB1;
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    boxType(kTable);
    sim::ObjectType& tableType = code.types.at(kTable);
    slot::Entry shelf = offsetSlot(1.0f, 0.5f);
    shelf.type = 0;
    tableType.containerSlots = {shelf};
    sim::SimObject& table = place(tableType, 4.5f, 4.5f);
    // Held objects keep the place they had; the goals are made around where the table's slot holds it.
    sim::SimObject& held = targetAt(2.5f, 6.5f);
    held.objectData[sim::object_data::kDirection] = 2;
    held.objectData[2] = table.id;
    held.objectData[3] = 0;
    const sim::SimObject base = sim::slotGoalBase(world, code, held);
    // If the two places were the same, the test could not tell which one the facing was worked out
    // from.
    ASSERT_TRUE(base.x != held.x || base.y != held.y);

    const sim::ModelBone turned{0.5f, 0.0f, 1.5707964f, 0.0f};
    const slot::Entry bone = boneSlot(0);
    const std::optional<sim::SnapTarget> at = sim::routingSlotTarget(base, bone, turned);
    ASSERT_TRUE(at);
    // The goal lies on the bone's target as seen from `base`. Matching from the held object's
    // stored place would put that target elsewhere, past the tolerance, and leave hasFacing false.
    searches.goals = {goalAt(float(at->first) / 65536.0f, float(at->second) / 65536.0f)};
    searches.plan = planTo(0, {stepOf(sim::WaypointKind::Start, 1, 1), stepOf(sim::WaypointKind::Goal, 2, 2)});
    const sim::SlotRoute route =
        routes.routeToSlot(zora, held, bone, std::vector<std::optional<sim::ModelBone>>{turned});
    ASSERT_EQ(route.reason, 0);
    ASSERT_TRUE(route.hasFacing);
    EXPECT_EQ(route.facing, sim::boneSlotFacing(base, turned));
}

} // namespace
} // namespace wrn::test
