/*
 * Routing to a slot runs here against fake searches, which hand out prepared goals and a prepared
 * plan and record what the planner was asked. One half of the tests reads that record: the levels
 * with their grids and links, the start, the goals, the stair portals and the door states. The
 * other half sets the plan's path and reads the answer, where each step becomes a point and steps
 * at stairs or doors may add a passage. Link tables stay with the routes object from one call to
 * the next, and recorded calls pile up, so the order of calls within a test matters.
 */
#include "slot_routing_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kShutDoor = 0x0000D00F; // its portal check answers closed
constexpr std::uint32_t kDoubleDoor = 0x0000D010;
constexpr std::uint16_t kClosedTree = 0x1300;
// Index of the object data word that holds one bit per side of the door: 3 marks both sides as
// used, 1 only the first.
constexpr std::size_t kDoorSides = 22;

using sim::WaypointKind;

class SlotRoutePlanTest : public SlotRoutingTest {
protected:
    SlotRoutePlanTest() {
        // The plan ends at goal 0, so its last step has that goal's coordinates. Tests that need
        // another path replace it after this constructor has run.
        searches.goals = {goal(2.0f, 5.0f), goal(4.0f, 6.0f)};
        searches.plan = sim::RoutePlan{};
        searches.plan->goal = 0;
        searches.plan->path = {stepOf(WaypointKind::Start, 1, 1), stepOf(WaypointKind::Goal, 2, 5)};
    }

    static sim::RouteGoal goal(float x, float y) {
        sim::RouteGoal made;
        made.x = x;
        made.y = y;
        made.level = 7; // what the search left there
        return made;
    }

    // Whose object function 15 has a check tree that answers closed.
    void closeWith(std::uint32_t guid) {
        // The function belongs to the type and not to one object, so every object of this GUID
        // closes together. The type has to be registered first, since at() throws for a GUID it
        // doesn't know.
        code.functions[sim::codeKey(kRunGroup, code.types.at(guid).instance)][15].checkTree = kClosedTree;
        addTree(kClosedTree, {record(bhav::kReturnFalse)});
    }

    const FakeSlotSearches::PlanCall& routeOnce(const sim::SimObject& zora, const sim::SimObject& target) {
        routes.routeToSlot(zora, target, offsetSlot(1.0f, 0.0f), {});
        // A fatal assertion can't be used here, because gtest allows those only in functions that
        // return void. The reference returned below is read by the tests before they route again.
        EXPECT_FALSE(searches.planCalls.empty());
        return searches.planCalls.back();
    }

    // Keeps order and repeats, so a comparison with the result also catches a door listed twice.
    static std::vector<std::uint32_t> idsOf(const std::vector<sim::RouteDoorState>& doors) {
        std::vector<std::uint32_t> ids;
        for (const sim::RouteDoorState& door : doors)
            ids.push_back(door.id);
        return ids;
    }
};

TEST_F(SlotRoutePlanTest, aLevelsLinksAreBuiltOnceAndRebuiltOnlyWhenStale) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    const FakeSlotSearches::PlanCall& first = routeOnce(zora, target);
    ASSERT_TRUE(routes.routeLinks.contains(0));
    const sim::RouteGrid& grid = *routes.routeWorldState->level(0);
    ASSERT_EQ(first.levels.size(), 1u);
    // Addresses are compared, not contents: the planner has to get the stored grid and links
    // themselves, not copies.
    EXPECT_EQ(first.levels[0].grid, &grid);
    EXPECT_EQ(first.levels[0].links, &routes.routeLinks.at(0).links);
    EXPECT_EQ(routes.routeLinks.at(0).links.neighbours.size(), grid.cells.size());

    routes.routeLinks.at(0).links.neighbours.clear(); // tells a rebuild
    routeOnce(zora, target);
    EXPECT_TRUE(routes.routeLinks.at(0).links.neighbours.empty()) << "kept while not stale";
    // A stale table is refilled on the next route and its flag cleared, and the planner is again
    // given the stored entry.
    routes.routeLinks.at(0).stale = true;
    const FakeSlotSearches::PlanCall& third = routeOnce(zora, target);
    EXPECT_EQ(routes.routeLinks.at(0).links.neighbours.size(), grid.cells.size());
    EXPECT_FALSE(routes.routeLinks.at(0).stale);
    EXPECT_EQ(third.levels[0].links, &routes.routeLinks.at(0).links);
}

TEST_F(SlotRoutePlanTest, aWalkWithinALevelWithoutStairsIsPlannedOnThatLevel) {
    sim::SimObject& zora = zoraAt(1.25f, 1.5f);
    const FakeSlotSearches::PlanCall& call = routeOnce(zora, targetAt(4.5f, 4.5f));
    EXPECT_FALSE(call.across);
    ASSERT_EQ(call.starts.size(), 1u);
    // The start is the exact position, not the corner or centre of a grid cell.
    EXPECT_EQ(call.starts[0].x, 1.25f);
    EXPECT_EQ(call.starts[0].y, 1.5f);
    EXPECT_EQ(call.starts[0].level, 0);
    ASSERT_EQ(call.goals.size(), 2u);
    EXPECT_EQ(call.goals[1].x, 4.0f);
    EXPECT_EQ(call.goals[0].level, 7) << "left as the search made it";
    // The point midway between the two goals: (2 + 4) / 2 is 3 and (5 + 6) / 2 is 5.5. The
    // target's own 4.5, 4.5 plays no part in it.
    EXPECT_EQ(call.centre, std::make_pair(3.0f, 5.5f));
    EXPECT_TRUE(call.portals.empty());
}

TEST_F(SlotRoutePlanTest, oneStairAnywhereSpansTheLevelsWithItsPortals) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    bones["stair_bottom"] = {0.5f, 0.0f, 0.0f, 0.0f};
    bones["stair_top"] = {-0.5f, 0.0f, 0.0f, 0.0f};
    sim::SimObject& stair = stairAt(6.5f, 6.5f);
    // The walk starts and ends on the ground level and the stair stands on another, yet its mere
    // presence makes the plan span the levels.
    stair.level = 2;
    // The cost is a percentage on top of 1, so 50 gives a portal cost of 1.5.
    stair.objectData[kPortalCost] = 50;
    const FakeSlotSearches::PlanCall& call = routeOnce(zora, target);
    ASSERT_TRUE(call.across);
    const sim::RouteWorld& routed = *routes.routeWorldState;
    ASSERT_EQ(call.levels.size(), routed.grids.size());
    // Entry n describes route level n, and every level gets a link table, not just the one walked
    // on.
    for (std::size_t level = 0; level < call.levels.size(); ++level) {
        EXPECT_EQ(call.levels[level].grid, routed.level(int(level))) << level;
        EXPECT_EQ(call.levels[level].links, &routes.routeLinks.at(int(level)).links) << level;
    }
    // The 7 left by the search is replaced by the target's route level here, unlike in a plan on
    // one level.
    for (const sim::RouteGoal& goal : call.goals)
        EXPECT_EQ(goal.level, 0);
    EXPECT_EQ(call.starts[0].level, 0);
    // One stair gives two portals, one from each end. The planner gets them in this same order,
    // and a path step later names a portal by its index in it.
    const std::vector<sim::StairPortal> stairs = sim::stairPortals(world, code);
    ASSERT_EQ(stairs.size(), 2u);
    ASSERT_EQ(call.portals.size(), 2u);
    for (std::size_t index = 0; index < stairs.size(); ++index) {
        const sim::RoutePortal& portal = call.portals[index];
        EXPECT_EQ(portal.x, (std::array<float, 2>{stairs[index].a.x, stairs[index].b.x}));
        EXPECT_EQ(portal.y, (std::array<float, 2>{stairs[index].a.y, stairs[index].b.y}));
        EXPECT_EQ(portal.level, (std::array<int, 2>{1, 1})) << "storey 2 is route level 1";
        EXPECT_EQ(portal.twoWay, stairs[index].twoWay);
        EXPECT_FLOAT_EQ(portal.cost, 1.5f);
        EXPECT_FALSE(portal.disabled);
    }
    // The stair stands at 6.5 and its bottom joint lies 0.5 further along x.
    EXPECT_NEAR(call.portals[0].x[0], 7.0f, 1e-4f);

    // A closed stair stays in the list, marked as disabled, so the portal indexes don't shift.
    closeWith(kStair);
    EXPECT_TRUE(routeOnce(zora, target).portals[0].disabled) << "closed to the Zora";
}

TEST_F(SlotRoutePlanTest, aWalkFromAnotherLevelSpansTheLevels) {
    // Storey 2 is route level 1 while the target is on level 0. The differing levels alone make
    // the plan span them; without any stair the portal list is empty.
    sim::SimObject& zora = zoraAt(1.0f, 1.0f, 2);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    const FakeSlotSearches::PlanCall& call = routeOnce(zora, target);
    EXPECT_TRUE(call.across);
    EXPECT_EQ(call.starts[0].level, 1);
    EXPECT_TRUE(call.portals.empty());
    EXPECT_EQ(call.levels.size(), routes.routeWorldState->grids.size());
}

TEST_F(SlotRoutePlanTest, doorStatesComeOncePerLiveDoorFromTheLevelsPlanned) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    sim::SimObject& front = doorAt(3.0f, 2.0f);
    front.objectData[kPortalCost] = 25;
    front.objectData[kDoorSides] = 3;
    sim::SimObject& shut = doorAt(3.0f, 6.0f, kShutDoor);
    closeWith(kShutDoor);
    shut.objectData[kDoorSides] = 1;
    // Made like the other doors, with no storey given. What ties it to the upper level is its door
    // item there.
    sim::SimObject& upper = doorAt(5.0f, 6.0f);
    // The door items below go onto levels of the route world, so it is asked for first.
    ASSERT_NE(routes.routeWorld(), nullptr);
    const sim::RouteRect spot{1.0f, 1.0f, 1.5f, 1.5f};
    // The front door has three items, two on level 0 and one on level 1, but must come out as a
    // single state.
    doorItem(0, unsigned(front.id), spot);
    doorItem(0, 600u, spot); // of no live object
    doorItem(0, unsigned(front.id), {2.0f, 2.0f, 2.5f, 2.5f});
    doorItem(0, unsigned(shut.id), spot);
    doorItem(1, unsigned(front.id), spot);
    doorItem(1, unsigned(upper.id), spot);

    // A plan on one level reads the door items of that level only, so the upper door is left out.
    const FakeSlotSearches::PlanCall& flat = routeOnce(zora, target);
    ASSERT_FALSE(flat.across);
    ASSERT_EQ(idsOf(flat.doors), (std::vector<std::uint32_t>{unsigned(front.id), unsigned(shut.id)}));
    EXPECT_FLOAT_EQ(flat.doors[0].cost, 1.25f);
    EXPECT_EQ(flat.doors[0].sideUsed, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(flat.doors[0].blockedFrom, (std::array<bool, 2>{false, false}));
    // With no cost set, the door costs the bare 1; the front door's 25 makes 1.25.
    EXPECT_FLOAT_EQ(flat.doors[1].cost, 1.0f);
    EXPECT_EQ(flat.doors[1].sideUsed, (std::array<bool, 2>{true, false}));
    // A closed door is blocked from both sides, even though only one of its sides is marked as
    // used.
    EXPECT_EQ(flat.doors[1].blockedFrom, (std::array<bool, 2>{true, true})) << "closed to the Zora";

    // Moving the Zora to storey 2 makes the next plan span the levels, which brings in the items
    // of level 1 and with them the upper door.
    put(zora, 1.0f, 1.0f, 2);
    const FakeSlotSearches::PlanCall& spanning = routeOnce(zora, target);
    ASSERT_TRUE(spanning.across);
    EXPECT_EQ(idsOf(spanning.doors),
              (std::vector<std::uint32_t>{unsigned(front.id), unsigned(shut.id), unsigned(upper.id)}));
}

TEST_F(SlotRoutePlanTest, theAnswerTakesThePlansPointsWithTheStairsAndDoorsPassed) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    bones["stair_bottom"] = {0.5f, 0.0f, 1.5707964f, 0.0f}; // faces 6
    bones["stair_top"] = {-0.5f, 0.0f, 0.0f, 0.0f};
    bones["door_nw"] = {0.0f, 0.5f, 0.0f, 0.0f};
    bones["door_se"] = {0.0f, -0.5f, 0.0f, 0.0f};
    sim::SimObject& stair = stairAt(6.5f, 6.5f);
    // Without this flag on the stair's slots there would be no facing to hand on, and the passage
    // below is expected to say that one is given.
    for (slot::Entry& entry : code.types.at(kStair).routingSlots)
        entry.routeFlags |= kSetsFacingFlag;
    sim::SimObject& door = doorAt(3.0f, 4.0f);
    const std::vector<sim::StairPortal> stairs = sim::stairPortals(world, code);
    ASSERT_EQ(stairs.size(), 2u);
    ASSERT_EQ(stairs[1].a.slot, 2) << "the second runs from the top";
    // Passages record the index of their step, counted from 0: the door approach is step 2 and the
    // departure on portal 1 is step 4. The crossing and the arrival are the far halves of those
    // two and add nothing of their own.
    searches.plan->path = {stepOf(WaypointKind::Start, 1.0f, 1.0f),
                           stepOf(WaypointKind::CellEntry, 2.0f, 3.4f),
                           stepOf(WaypointKind::DoorApproach, 3.0f, 3.9f, -1, unsigned(door.id)),
                           stepOf(WaypointKind::DoorCrossing, 3.0f, 4.0f, -1, unsigned(door.id)),
                           stepOf(WaypointKind::PortalDeparture, 6.9f, 6.5f, 1),
                           stepOf(WaypointKind::PortalArrival, 6.0f, 6.5f, 1),
                           stepOf(WaypointKind::PortalDeparture, 6.0f, 6.5f, 2),
                           stepOf(WaypointKind::DoorApproach, 5.0f, 5.0f, -1, 600u),
                           stepOf(WaypointKind::Goal, 2.0f, 5.0f)};
    const sim::SlotRoute route = routes.routeToSlot(zora, target, offsetSlot(1.0f, 0.0f), {});
    ASSERT_EQ(route.reason, 0);
    // Every step becomes a point, including the two that name a stair or a door that doesn't
    // exist.
    ASSERT_EQ(route.points.size(), 9u);
    EXPECT_EQ(route.points[2], std::make_pair(3.0f, 3.9f));
    EXPECT_EQ(route.points[8], std::make_pair(2.0f, 5.0f));

    ASSERT_EQ(route.stairPassages.size(), 1u) << "portal 2 isn't one of the stairs";
    const sim::StairPassage& climb = route.stairPassages[0];
    EXPECT_EQ(climb.step, 4u);
    EXPECT_EQ(climb.objects, (std::array<std::int16_t, 2>{stair.id, stair.id}));
    // Portal 1 runs from the top, slot 2, but distance decides which end comes first. The step is
    // at x 6.9, the bottom at 7.0 and the top at 6.0, so slot 1 leads.
    EXPECT_EQ(climb.slots, (std::array<std::uint32_t, 2>{1, 2})) << "the bottom is nearer the step";
    // Passages count storeys from 1, where the planner's route levels count from 0.
    EXPECT_EQ(climb.levels, (std::array<std::int32_t, 2>{1, 1}));
    EXPECT_EQ(climb.nearFacing, 6);
    // As this portal runs from the top, the near end is its second one, and the facing is taken
    // from there.
    EXPECT_EQ(stairs[1].b.facing, 6);
    EXPECT_EQ(climb.nearFacingGiven, 1);
    EXPECT_EQ(climb.reserved, (std::array<std::uint8_t, 16>{}));

    ASSERT_EQ(route.doorPassages.size(), 1u) << "a door that is gone adds none";
    const sim::DoorPassage& through = route.doorPassages[0];
    EXPECT_EQ(through.step, 2u);
    EXPECT_EQ(through.objects, (std::array<std::int16_t, 2>{door.id, door.id}));
    // The door at y 4 has its ends at 3.5 and 4.5. The step before the approach is at y 3.4, so
    // the end at 3.5 comes first.
    EXPECT_EQ(through.slots, (std::array<std::uint32_t, 2>{0, 1})) << "the end nearer the step before first";
    EXPECT_EQ(through.levels, (std::array<std::int32_t, 2>{1, 1}));
    EXPECT_EQ(through.reserved, (std::array<std::uint8_t, 2>{}));
    EXPECT_NEAR(through.nearPoint[1], 3.5f, 1e-4f);
    EXPECT_NEAR(through.farPoint[1], 4.5f, 1e-4f);
    EXPECT_NEAR(through.nearPoint[0], 3.0f, 1e-4f);

    // From the other side the far end comes first.
    searches.plan->path = {stepOf(WaypointKind::Start, 3.0f, 5.5f),
                           stepOf(WaypointKind::DoorApproach, 3.0f, 4.1f, -1, unsigned(door.id)),
                           stepOf(WaypointKind::Goal, 2.0f, 5.0f)};
    // The walk now starts at y 5.5, one tile from the end at 4.5 and two from the end at 3.5, so
    // the slots swap.
    const sim::SlotRoute back = routes.routeToSlot(zora, target, offsetSlot(1.0f, 0.0f), {});
    ASSERT_EQ(back.doorPassages.size(), 1u);
    EXPECT_EQ(back.doorPassages[0].slots, (std::array<std::uint32_t, 2>{1, 0}));
}

TEST_F(SlotRoutePlanTest, aFirstStepAtADoorAndAPlainRouteAddNoPassages) {
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(4.5f, 4.5f);
    sim::SimObject& door = doorAt(3.0f, 4.0f);
    searches.plan->path = {stepOf(WaypointKind::DoorApproach, 3.0f, 3.9f, -1, unsigned(door.id)),
                           stepOf(WaypointKind::Goal, 2.0f, 5.0f)};
    sim::SlotRoute route = routes.routeToSlot(zora, target, offsetSlot(1.0f, 0.0f), {});
    // Both steps still become points; just the passages are missing.
    EXPECT_EQ(route.points.size(), 2u);
    EXPECT_TRUE(route.doorPassages.empty());
    searches.plan->path = {stepOf(WaypointKind::Start, 1.0f, 1.0f), stepOf(WaypointKind::CellEntry, 2.0f, 3.0f),
                           stepOf(WaypointKind::Goal, 2.0f, 5.0f)};
    // A cell entry is a plain turn in the walk, so this path gives three points and nothing else.
    route = routes.routeToSlot(zora, target, offsetSlot(1.0f, 0.0f), {});
    EXPECT_EQ(route.points.size(), 3u);
    EXPECT_TRUE(route.stairPassages.empty());
    EXPECT_TRUE(route.doorPassages.empty());
}

TEST_F(SlotRoutePlanTest, aDoorStepPassesThePortalWhoseMidpointIsNearestFirstOfEquals) {
    // Added at the end, so the names already in the table keep their indexes; these two become 5
    // and 6, as the bone slots below expect.
    code.texts[{kRunGroup, 144}].push_back("door_ne");
    code.texts[{kRunGroup, 144}].push_back("door_sw");
    portalType(kDoubleDoor, kDoorKind, {boneSlot(2), boneSlot(3), boneSlot(5), boneSlot(6)});
    bones["door_nw"] = {0.0f, 0.5f, 0.0f, 0.0f};
    bones["door_se"] = {0.0f, -0.5f, 0.0f, 0.0f};
    // One tile along x from the first pair, so the door has one pair of ends at x 3 and another at
    // x 4.
    bones["door_ne"] = {1.0f, 0.5f, 0.0f, 0.0f};
    bones["door_sw"] = {1.0f, -0.5f, 0.0f, 0.0f};
    sim::SimObject& zora = zoraAt(1.0f, 1.0f);
    sim::SimObject& target = targetAt(6.5f, 6.5f);
    sim::SimObject& door = place(code.types.at(kDoubleDoor), 3.0f, 4.0f);
    // nw to se, then ne to sw and back, as neither of those ends is slot 0.
    ASSERT_EQ(sim::doorPortals(world, code, door).size(), 3u);
    struct Case {
        float x;
        std::uint32_t nearSlot;
    };
    // The midpoints lie at x 3 and x 4, both at y 4. A step at 3.9 is nearer the second pair and
    // starts from slot 2; one at 3.1 is nearer the first. At 3.5 both are equally far, and the
    // portal listed first wins, giving slot 0. The start at y 1 then picks the end of the pair
    // with the smaller y.
    for (const Case& c : {Case{3.9f, 2}, Case{3.5f, 0}, Case{3.1f, 0}}) {
        searches.plan->path = {stepOf(WaypointKind::Start, 1.0f, 1.0f),
                               stepOf(WaypointKind::DoorApproach, c.x, 3.9f, -1, unsigned(door.id)),
                               stepOf(WaypointKind::Goal, 2.0f, 5.0f)};
        const sim::SlotRoute route = routes.routeToSlot(zora, target, offsetSlot(1.0f, 0.0f), {});
        ASSERT_EQ(route.doorPassages.size(), 1u) << c.x;
        EXPECT_EQ(route.doorPassages[0].slots[0], c.nearSlot) << c.x;
    }
}

} // namespace
} // namespace wrn::test
