/*
 * Checks how a walk crosses a stair and how it is planned anew midway. The cut of a route at its
 * first stair is tested alone, on tables of step numbers. The stair tests then drive a scripted
 * lot by running the same go-to instruction again and again, moving the simulation clock by hand
 * in between. A walk reaches the stair, hands over to the stair's tree and resumes from flags in
 * the Zora's walking state, which the tests set in place of a finished tree. The last group calls
 * planRouteAgain directly on a walk already under way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/room_map_builder.h"
#include "support/routing_slot_lot.h"

namespace wrn::test {
namespace {

using sim::vm_detail::kStepStair;

sim::StairPassage stairAt(std::uint64_t step, std::int16_t nearFacing) {
    sim::StairPassage stair;
    stair.step = step;
    stair.objects = {11, 12};
    stair.levels = {1, 2};
    stair.nearFacing = nearFacing;
    stair.nearFacingGiven = 1;
    return stair;
}

sim::DoorPassage doorAt(std::uint64_t step) {
    sim::DoorPassage door;
    door.step = step;
    return door;
}

std::vector<std::uint64_t> stepsOf(const std::vector<sim::DoorPassage>& doors) {
    std::vector<std::uint64_t> steps;
    for (const sim::DoorPassage& door : doors)
        steps.push_back(door.step);
    return steps;
}

TEST(CutAtStair, SplitsTheRouteAtItsFirstStair) {
    struct Case {
        const char* name;
        std::size_t points;
        std::vector<std::uint64_t> stairs;
        std::vector<std::uint64_t> doors;
        bool cut;
        std::size_t routePoints;
        std::vector<std::uint64_t> routeDoors;
        std::vector<std::uint64_t> restStairs;
        std::vector<std::uint64_t> restDoors;
    };
    // A stair's step is the index of the point before it, so the route keeps step + 1 points and
    // the rest counts its steps from there. With a stair at 1, points 0 and 1 stay, and doors 2
    // and 4 become 0 and 2 in the rest. With stairs at 1 and 4, the second becomes 2 and stays
    // with the rest. A stair at the last point has no point beyond it to climb to, so nothing is
    // cut.
    const std::vector<Case> cases = {
        {"no stair", 4, {}, {1}, false, 4, {1}, {}, {}},
        {"one stair", 5, {1}, {0, 1, 2, 4}, true, 2, {0, 1}, {}, {0, 2}},
        {"two stairs", 7, {1, 4}, {3}, true, 2, {}, {2}, {1}},
        {"a stair at the last point", 3, {2}, {1}, false, 3, {1}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Walking walking;
        for (std::size_t i = 0; i < c.points; ++i)
            walking.route.points.emplace_back(static_cast<float>(i), 0.0f);
        // The near facing is step + 2, so a first stair at step 1 gives 3. That differs from the
        // end facing 6 set below, which lets the checks tell the two apart.
        for (std::uint64_t step : c.stairs)
            walking.route.stairPassages.push_back(stairAt(step, static_cast<std::int16_t>(step + 2)));
        for (std::uint64_t step : c.doors)
            walking.route.doorPassages.push_back(doorAt(step));
        walking.route.facing = 6;
        walking.route.hasFacing = true;
        // An empty rest is put in beforehand, so the cases without a cut also prove that
        // cutAtStair clears a leftover one.
        walking.restAfterStair = sim::SlotRoute{};
        sim::cutAtStair(walking);
        EXPECT_EQ(walking.route.points.size(), c.routePoints);
        EXPECT_EQ(stepsOf(walking.route.doorPassages), c.routeDoors);
        ASSERT_EQ(walking.restAfterStair.has_value(), c.cut);
        if (!c.cut) {
            EXPECT_EQ(walking.route.facing, 6);
            continue;
        }
        const sim::SlotRoute& rest = *walking.restAfterStair;
        EXPECT_EQ(walking.route.stairPassages.size(), 1u);
        EXPECT_EQ(rest.points.size(), c.points - c.routePoints);
        // Each point's x is its own index, so the first x of the rest shows where the cut fell: 2
        // for a stair at step 1.
        EXPECT_EQ(rest.points.front().first, static_cast<float>(c.routePoints));
        std::vector<std::uint64_t> restStairs;
        for (const sim::StairPassage& stair : rest.stairPassages)
            restStairs.push_back(stair.step);
        EXPECT_EQ(restStairs, c.restStairs);
        EXPECT_EQ(stepsOf(rest.doorPassages), c.restDoors);
        // The route ends facing the stair; the whole route's end facing goes to the rest and is kept.
        EXPECT_EQ(walking.route.facing, static_cast<std::int16_t>(c.stairs[0] + 2));
        EXPECT_TRUE(walking.route.hasFacing);
        EXPECT_EQ(rest.facing, 6);
        EXPECT_TRUE(rest.hasFacing);
        EXPECT_EQ(walking.savedEndFacing, 6);
        EXPECT_TRUE(walking.savedEndFacingKnown);
    }
}

// The route climbs a stair at (3, 1) from level 1 to level 2 and goes on to (3, 4); the stair's two ends are
// objects of their own, of which the test gives the portal trees.
struct StairLot {
    StairLot() : nearEnd(end(0x3001)), farEnd(end(0x3002)) {
        RoomMapBuilder rooms(16, 16, 0, 2);
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b) {
                // The lower level is room 1 and the upper one room 7, so the stair tree's
                // arguments show which end each room was read from.
                rooms.tile(0, a, b, 1);
                rooms.tile(1, a, b, 7);
            }
        lot.world.roomMap = rooms.build();
        lot.giveBlockedTrees();
        lot.giveFunction(lot.zora, sim::vm_detail::kArrivalFunction, 0x1038);
        sim::SlotRoute route = ScriptedSlotRoute::through({{1, 1}, {3, 1}, {3, 3}, {3, 4}}, 4);
        sim::StairPassage stair = stairAt(1, 0);
        stair.objects = {nearEnd.id, farEnd.id};
        // The near slot has bits above the low 16 on purpose: as a 16-bit tree argument, 0x20005
        // must come out as 5.
        stair.slots = {0x20005, 6};
        route.stairPassages = {stair};
        lot.routes.routes = {route};
    }
    // Makes one end of the stair with an object type of its own, so that a tree can be given to
    // either end separately. The guid doubles as the type's 16-bit instance, so it must fit:
    // 0x3001 and 0x3002 do.
    sim::SimObject& end(std::uint32_t guid) {
        sim::SimObject& made = lot.add(ObjectSpec{.guid = guid});
        sim::ObjectType type;
        type.group = RoutingSlotLot::kCodeGroup;
        type.instance = static_cast<std::uint16_t>(guid);
        type.definition = made.definition;
        lot.code.addType(std::move(type));
        made.group = RoutingSlotLot::kCodeGroup;
        return made;
    }
    // Sets off and walks to the stair's start.
    RoutingSlotLot::RouteRun toTheStair() {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be
        // used in a function that returns one.
        EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
        // The leg to the stair is two tiles, which the scripted walk finishes within 950 ms, so
        // the next run finds the Zora at the stair.
        lot.world.simulationTime += 950.0;
        return lot.run(RoutingSlotLot::goTo(0));
    }

    // Must stay declared before the two references: members are initialised in this order, and
    // end() already adds objects to the lot.
    RoutingSlotLot lot;
    sim::SimObject& nearEnd;
    sim::SimObject& farEnd;
};

class Stairs : public ::testing::Test, public StairLot {};

// The near end's tree wins when both ends have one. The far end's tree is a fallback, and even
// then the stack object is the near end.
TEST_F(Stairs, TheStairsTreeOfTheNearEndElseTheFarCarriesTheZora) {
    for (bool nearHasTree : {true, false}) {
        SCOPED_TRACE(nearHasTree);
        StairLot fresh;
        if (nearHasTree) fresh.lot.giveFunction(fresh.nearEnd, 15, 0x1015);
        fresh.lot.giveFunction(fresh.farEnd, 15, 0x1016);
        // Bit 0x40 is the one a stair tree sets to ask for a new plan. It must be cleared before
        // the tree starts, or an old request would look like this tree's answer; the other bits
        // stay, so 0x41 becomes 0x01.
        fresh.lot.zora.objectData[68] = 0x41;
        const RoutingSlotLot::RouteRun run = fresh.toTheStair();
        ASSERT_EQ(run.said, "f15");
        EXPECT_EQ(run.step.kind, kStepStair);
        EXPECT_EQ(run.step.tree, nearHasTree ? 0x1015 : 0x1016);
        EXPECT_EQ(run.step.stackObject, fresh.nearEnd.id);
        // Rooms 1 and 7, levels 1 and 2, the two ends' ids, then the slots cut to 16 bits, 5 and
        // 6.
        EXPECT_EQ(run.step.arguments,
                  (std::array<std::int16_t, 9>{1, 7, 1, 2, fresh.nearEnd.id, fresh.farEnd.id, 5, 6, 1}));
        EXPECT_EQ(fresh.lot.zora.objectData[68], 0x01);
        // Positions are fixed point with 65536 to a tile, so this is x = 3, the stair's start.
        EXPECT_EQ(fresh.lot.zora.x, 3 * 65536);
        ASSERT_TRUE(fresh.lot.zora.walking);
        EXPECT_TRUE(fresh.lot.zora.walking->stairTreePending);
    }
}

// A missing far end fails the stair even though the near end has a tree. Both cases end the
// instruction false and drop the walk, although the lot has the blocked trees.
TEST_F(Stairs, AStairWithoutATreeOrAnEndFailsWith16) {
    for (bool endGone : {false, true}) {
        SCOPED_TRACE(endGone);
        StairLot fresh;
        if (endGone) {
            fresh.lot.giveFunction(fresh.nearEnd, 15, 0x1015);
            fresh.lot.world.remove(fresh.farEnd);
        }
        EXPECT_EQ(fresh.toTheStair().said, "false");
        EXPECT_EQ(fresh.lot.personData(62), 16);
        EXPECT_FALSE(fresh.lot.zora.walking);
        EXPECT_FALSE(fresh.lot.zora.routeEndRecord);
    }
}

TEST_F(Stairs, AStairTreeThatSaysNoFailsWith16) {
    lot.giveFunction(nearEnd, 15, 0x1015);
    ASSERT_EQ(toTheStair().said, "f15");
    // These two fields stand for the tree's return; the next run reads them. A refusal notes the
    // same 16 as a missing tree but goes on to tree 398 instead of ending false.
    lot.zora.walking->stairTreeValue = false;
    lot.zora.walking->stairTreeReturned = true;
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "398");
    EXPECT_EQ(lot.personData(62), 16);
}

TEST_F(Stairs, AfterTheStairTheRestIsWalkedToTheGoal) {
    lot.giveFunction(nearEnd, 15, 0x1015);
    ASSERT_EQ(toTheStair().said, "f15");
    lot.place(3.0f, 3.0f); // where the stair tree leaves the Zora
    lot.zora.level = 2;
    lot.zora.walking->stairTreeValue = true;
    lot.zora.walking->stairTreeReturned = true;
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    const sim::Walking& walking = *lot.zora.walking;
    EXPECT_FALSE(walking.stairTreePending);
    EXPECT_FALSE(walking.restAfterStair);
    EXPECT_EQ(walking.route.points, (std::vector<std::pair<float, float>>{{3, 3}, {3, 4}}));
    EXPECT_EQ(walking.route.facing, 4);
    EXPECT_EQ(walking.startPoint, (std::pair<float, float>{3, 3}));
    // Still one ask: the rest saved at the cut is walked as it is, with no second plan. Its end
    // facing, 4, comes back with it.
    EXPECT_EQ(lot.routes.asks.size(), 1u);
    lot.world.simulationTime += 450.0;
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "f38");
    EXPECT_EQ(lot.zora.y, 4 * 65536);
}

// A tree can return true and still have the saved rest thrown away, by leaving bit 0x40 set. The
// bit is used up, and the new route starts where the tree left the Zora.
TEST_F(Stairs, AStairTreeAskingToPlanAgainPlansFromTheFarLevel) {
    lot.giveFunction(nearEnd, 15, 0x1015);
    ASSERT_EQ(toTheStair().said, "f15");
    lot.routes.routes.push_back(ScriptedSlotRoute::through({{3, 3}, {5, 3}}));
    lot.place(3.0f, 3.0f);
    lot.zora.objectData[68] = 0x40;
    lot.zora.walking->stairTreeValue = true;
    lot.zora.walking->stairTreeReturned = true;
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    EXPECT_EQ(lot.zora.objectData[68], 0);
    ASSERT_EQ(lot.routes.asks.size(), 2u);
    EXPECT_EQ(lot.routes.asks[1].from, (std::pair<float, float>{3, 3}));
    EXPECT_EQ(lot.zora.walking->route.points.back(), (std::pair<float, float>{5, 3}));
}

// planRouteAgain on a walk under way from (1, 1).
struct PlanAgainLot {
    PlanAgainLot() {
        lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
        EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
        lot.world.simulationTime += 500.0;
    }
    // Calls planRouteAgain outside the instruction and turns its step into a word: kind 1 is a
    // wait, kind 0 ends with the branch, and other kinds name the tree to run. The Zora must have
    // a walk, since it is dereferenced here. That walk may be gone afterwards, so the tests look
    // it up again.
    std::string planAgain() {
        const bhav::Instruction instruction = RoutingSlotLot::goTo(0);
        sim::vm_detail::Execution::SlotRouteCall call{instruction, lot.frame(), nullptr, 0};
        sim::vm_detail::Execution::WalkStep step;
        const StepAnswer answer = lot.attempt([&](sim::vm_detail::Execution& execution, StepAnswer&) {
            step = execution.planRouteAgain(lot.zora, *lot.zora.walking, call, lot.world.simulationTime);
        });
        if (answer.stopped) return answer.message;
        if (step.kind == 1) return "wait";
        if (step.kind != 0) return step.behavior ? step.behavior->name : "no tree";
        return step.branch ? "true" : "false";
    }
    RoutingSlotLot lot;
};

class PlanAgain : public ::testing::Test, public PlanAgainLot {};

TEST_F(PlanAgain, AnInterruptedWalkEndsWith3) {
    lot.zora.running.emplace().cancelled = true;
    EXPECT_EQ(planAgain(), "false");
    EXPECT_EQ(lot.personData(62), 3);
    EXPECT_FALSE(lot.zora.walking);
}

// A refusal by the planner notes its own code, 8, and runs the failure tree. A goal at x = -65536,
// one tile below zero, ends false without that tree, though the blocked trees are there.
TEST_F(PlanAgain, NoRouteFailsAsNotedOrEndsFalse) {
    lot.giveBlockedTrees();
    lot.routes.routes = {ScriptedSlotRoute::refused(8)};
    lot.routes.asks.clear();
    EXPECT_EQ(planAgain(), "398");
    EXPECT_EQ(lot.personData(62), 8);

    PlanAgainLot gone;
    gone.lot.giveBlockedTrees();
    gone.lot.goal.x = -65536;
    EXPECT_EQ(gone.planAgain(), "false");
    EXPECT_FALSE(gone.lot.zora.walking);
    EXPECT_FALSE(gone.lot.zora.routeEndRecord);
}

// A route of one point leaves nothing to walk. The Zora has an arrival function, so the answer
// "true" instead of "f38" shows that it is skipped.
TEST_F(PlanAgain, AtTheGoalAlreadyTheWalkEndsTrueWithoutArriving) {
    lot.giveFunction(lot.zora, sim::vm_detail::kArrivalFunction, 0x1038);
    lot.routes.routes = {ScriptedSlotRoute::through({{2, 1}})};
    lot.routes.asks.clear();
    lot.place(2.0f, 1.0f);
    EXPECT_EQ(planAgain(), "true");
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_FALSE(lot.zora.routeEndRecord);
}

TEST_F(PlanAgain, TheNewLegSetsOffFromWhereTheZoraStands) {
    lot.routes.routes = {ScriptedSlotRoute::through({{2, 1}, {2, 5}})};
    lot.routes.asks.clear();
    lot.place(2.0f, 1.0f);
    lot.zora.heading = 0.0f; // facing along x: a turn is due toward +y
    // Set by hand to show that the new leg resets it; left on, the leg would count as finished
    // before it began.
    lot.zora.walking->arrived = true;
    EXPECT_EQ(planAgain(), "wait");
    const sim::Walking& walking = *lot.zora.walking;
    EXPECT_EQ(walking.startedAt, lot.world.simulationTime);
    EXPECT_EQ(walking.startPoint, (std::pair<float, float>{2, 1}));
    EXPECT_FALSE(walking.arrived);
    // Distance counts from zero again on the new leg, so the next check is due after one tile.
    EXPECT_EQ(walking.nextGoalCheckAt, 1.0f);
    EXPECT_FALSE(walking.turning); // no turn clip is known: the turn is made at once
    // Angles fall from +x toward +y, so a leg from (2, 1) to (2, 5) has heading minus a quarter
    // turn.
    EXPECT_FLOAT_EQ(*lot.zora.heading, -1.5707964f);
    ASSERT_TRUE(lot.zora.animation);
    EXPECT_EQ(lot.zora.animation->name, "walk");
}

} // namespace
} // namespace wrn::test
