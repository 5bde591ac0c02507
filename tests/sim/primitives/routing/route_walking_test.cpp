/*
 * Follows a walk frame by frame on a scripted lot and checks what can end, pause or divert it:
 * interruptions, blockers, goal checks, door trees and the final turn. Most tests set off once,
 * then jump the clock to a chosen moment and read what the same go-to instruction answers. An
 * answer of "wait" keeps the walk going, a tree's name means the walk has handed over to it, and
 * "false" ends it. State lives in the Zora's walking between runs, so the moments must be visited
 * in rising order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "support/room_map_builder.h"
#include "support/routing_slot_lot.h"

namespace wrn::test {
namespace {

using sim::vm_detail::kStepDoor;

// The Zora has set off along a 4-tile route east from (1, 1); the scripted rules walk it at 0.002 tiles per ms
// and reach its end 1900 ms in.
class RouteWalking : public ::testing::Test {
protected:
    void setOff(sim::SlotRoute route) {
        lot.routes.routes = {std::move(route)};
        ASSERT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    }
    void setOff() { setOff(ScriptedSlotRoute::through({{1, 1}, {5, 1}})); }
    // The time is counted from the start, not from the previous call, so at(600) after at(500)
    // moves the clock on by 100 ms.
    RoutingSlotLot::RouteRun at(double ms) {
        lot.world.simulationTime = start + ms;
        return lot.run(RoutingSlotLot::goTo(0));
    }

    RoutingSlotLot lot;
    // Read from the lot, so it must stay declared after it. A test whose walk sets off later has
    // to move it.
    double start = lot.world.simulationTime;
};

TEST_F(RouteWalking, TheInterruptionTest) {
    struct Case {
        const char* name;
        std::function<void(sim::SimObject&)> setUp;
        bool interrupts;
    };
    auto entry = [](std::int16_t priority, bool sub) {
        sim::QueuedInteraction queued;
        queued.priority = priority;
        queued.sub = sub;
        return queued;
    };
    // The Zora's own priority is 50 in each case. An entry of 60 interrupts, and a sub entry of 90
    // in front of it is passed over. With 50 ahead of 90 nothing happens: the first entry that is
    // no sub decides, and it must be strictly higher. Person data 71 holds off even a cancelled
    // interaction.
    const std::vector<Case> cases = {
        {"nothing", [](sim::SimObject&) {}, false},
        {"running cancelled", [](sim::SimObject& z) { z.running.emplace().cancelled = true; }, true},
        {"continued cancelled", [](sim::SimObject& z) { z.continued.emplace().cancelled = true; }, true},
        {"do not interrupt",
         [](sim::SimObject& z) {
             z.running.emplace().cancelled = true;
             z.ensurePersonData()[71] = 1;
         },
         false},
        {"more urgent entry",
         [&](sim::SimObject& z) {
             z.queue = {entry(90, true), entry(60, false)};
         },
         true},
        {"as urgent",
         [&](sim::SimObject& z) {
             z.queue = {entry(50, false), entry(90, false)};
         },
         false},
        {"only subs", [&](sim::SimObject& z) { z.queue = {entry(90, true)}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingSlotLot fresh;
        fresh.zora.ensurePersonData()[33] = 50;
        c.setUp(fresh.zora);
        EXPECT_EQ(fresh.execution().walkInterrupted(fresh.zora), c.interrupts);
    }
}

TEST_F(RouteWalking, AnInterruptedWalkEndsOnceItsLastClipHasFaded) {
    setOff();
    EXPECT_EQ(at(500).said, "wait");
    lot.zora.running.emplace().cancelled = true;
    EXPECT_EQ(at(600).said, "wait"); // the plan can't be cut short: the walk goes on to its end
    EXPECT_TRUE(lot.zora.walking->stopping);
    EXPECT_EQ(at(1950).said, "wait");
    EXPECT_TRUE(lot.zora.walking->arrived);
    // The fade is counted from the walk's end at 1900 ms, not from the frame at 1950 that noticed
    // it. It lasts between 233 and 234 ms, and ending sooner would cut the clip off.
    EXPECT_EQ(at(1900 + 233).said, "wait");
    EXPECT_EQ(at(1900 + 234).said, "false");
    EXPECT_EQ(lot.personData(62), 3);
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_FALSE(lot.zora.animation);
}

// With this stop answer there is no remaining walk or fade to wait for, so the first run after the
// cancelling ends it.
TEST_F(RouteWalking, AWalkThatHaltsWhenInterruptedEndsAtOnce) {
    setOff();
    lot.rules->stopAnswer = 2;
    lot.zora.running.emplace().cancelled = true;
    EXPECT_EQ(at(500).said, "false");
    EXPECT_EQ(lot.personData(62), 3);
}

TEST_F(RouteWalking, AWalkInterruptedDuringItsTurnEndsWhenTheTurnEnds) {
    lot.zora.heading = 3.0f; // away from the route: the Zora turns before it walks
    const std::optional<sim::TurnClip> turn = lot.execution().turnClipFor(lot.zora, 3.0f, 0.0f);
    ASSERT_TRUE(turn);
    // The length has to be known before setting off; a turn clip without one is skipped and the
    // Zora turns at once.
    lot.lengths[turn->name] = 800.0f; // played at 1.6 times: 500 ms
    setOff();
    ASSERT_TRUE(lot.zora.walking->turning);
    lot.zora.running.emplace().cancelled = true;
    // The cancelling is already there but the turn runs on to 500 ms; the run at 600 is the first
    // to act on it.
    EXPECT_EQ(at(200).said, "wait");
    EXPECT_EQ(at(600).said, "false");
    EXPECT_EQ(lot.personData(62), 3);
}

TEST_F(RouteWalking, AnObjectInTheStepsWayGoesToTheBlockedRoute) {
    lot.giveBlockedTrees();
    setOff();
    // At 400 ms the Zora is 0.8 tiles along, at x = 1.8, and still free. At 600 ms it would be at
    // 2.2, past the limit, so the goal object is reported.
    lot.world.stepBlocker = [this](const sim::SimObject&, float x, float, int) -> short {
        return x > 2.0f ? lot.goal.id : 0;
    };
    EXPECT_EQ(at(400).said, "wait");
    const RoutingSlotLot::RouteRun blocked = at(600);
    EXPECT_EQ(blocked.said, "398"); // an object blocks: the route fails
    EXPECT_EQ(lot.personData(62), 15);
    EXPECT_LT(lot.zora.x, 3 * 65536);
}

// Unlike an object in the way, a Zora doesn't fail the route here: the walk is kept and marked
// halted.
TEST_F(RouteWalking, AZoraTheSweepMeetsHaltsTheWalk) {
    lot.giveBlockedTrees();
    setOff();
    lot.zoraAt(2.0f, 1.0f);
    lot.rules->contact = 0.5f;
    EXPECT_EQ(at(100).said, "last resort");
    ASSERT_TRUE(lot.zora.walking);
    EXPECT_TRUE(lot.zora.walking->halted);
}

TEST_F(RouteWalking, GoalChecksComeOncePerWholeUnitWalked) {
    lot.giveFunction(lot.goal, sim::vm_detail::kGoalCheckFunction, 0x1039);
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    ASSERT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "f39"); // the first, before setting off
    lot.answerGoalCheck(true);
    ASSERT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    // The goal check came before the walk, so times are counted from when the walk itself began.
    start = lot.zora.walking->startedAt;
    EXPECT_EQ(at(400).said, "wait"); // 0.8 walked
    const RoutingSlotLot::RouteRun first = at(750);
    ASSERT_EQ(first.said, "f39");
    // 1.5 tiles are walked of 4, and the 2.5 left are passed as hundredths.
    EXPECT_EQ(first.step.arguments[3], 250);
    lot.answerGoalCheck(true);
    EXPECT_EQ(at(760).said, "wait");
    const RoutingSlotLot::RouteRun skipped = at(1750); // 3.5 walked: past two marks, one check
    ASSERT_EQ(skipped.said, "f39");
    EXPECT_NEAR(skipped.step.arguments[3], 50, 1); // cut to a whole number from 0.5 tile, less what floats lose
    lot.answerGoalCheck(true);
    EXPECT_EQ(at(1760).said, "wait");
    // Marks 2 and 3 were both passed by 3.5 tiles, so the next one is the first whole number
    // beyond, not the one after the last check.
    EXPECT_EQ(lot.zora.walking->nextGoalCheckAt, 4.0f);
    lot.answerGoalCheck(false);
    // No check is due at this distance, so one is marked as pending by hand to have the answer
    // false read. It fails the route with 13.
    lot.zora.walking->goalCheckPending = true;
    lot.giveBlockedTrees();
    EXPECT_EQ(at(1770).said, "398");
    EXPECT_EQ(lot.personData(62), 13);
}

TEST_F(RouteWalking, ADoorsTreeRunsAtItsMark) {
    struct Case {
        const char* name;
        bool firstHasTree;
        bool secondHasTree;
        std::string said;
    };
    for (const Case& c : {Case{"first door", true, true, "first"}, Case{"second door", false, true, "second"},
                          Case{"no tree", false, false, "wait"}}) {
        SCOPED_TRACE(c.name);
        RoutingSlotLot fresh;
        RoomMapBuilder rooms(16, 16);
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b)
                rooms.tile(0, a, b, b < 3 ? 1 : 2);
        fresh.world.roomMap = rooms.build();
        sim::SimObject& first = fresh.add(ObjectSpec{.guid = 0x3001});
        sim::SimObject& second = fresh.add(ObjectSpec{.guid = 0x3002});
        for (sim::SimObject* door : {&first, &second}) {
            sim::ObjectType type;
            type.group = RoutingSlotLot::kCodeGroup;
            type.instance = static_cast<std::uint16_t>(sim::guidOf(*door));
            type.definition = door->definition;
            fresh.code.addType(std::move(type));
            door->group = RoutingSlotLot::kCodeGroup;
        }
        if (c.firstHasTree) fresh.giveFunction(first, 15, 0x1015);
        if (c.secondHasTree) fresh.giveFunction(second, 15, 0x1016);
        // Named apart, so that the answer tells which door's tree ran.
        fresh.giveTree(RoutingSlotLot::kCodeGroup, 0x1015, "first");
        fresh.giveTree(RoutingSlotLot::kCodeGroup, 0x1016, "second");
        sim::SlotRoute route = ScriptedSlotRoute::through({{1, 1}, {3, 1}, {5, 1}});
        sim::DoorPassage door;
        door.step = 1;
        door.objects = {first.id, second.id};
        door.slots = {0x10002, 3};
        door.levels = {1, 1};
        door.nearPoint = {2.5f, 1.0f};
        door.farPoint = {3.5f, 1.0f};
        route.doorPassages = {door};
        sim::DoorPassage nowhere = door;
        // The route has three points, so step 9 matches none. Its mark becomes FLT_MAX, a distance
        // no walk reaches, and the marks still line up with the passages.
        nowhere.step = 9;
        route.doorPassages.push_back(nowhere);
        fresh.routes.routes = {route};
        const double t0 = fresh.world.simulationTime;
        ASSERT_EQ(fresh.run(RoutingSlotLot::goTo(0)).said, "wait");
        ASSERT_EQ(fresh.zora.walking->doorMarks.size(), 2u);
        EXPECT_EQ(fresh.zora.walking->doorMarks[1], FLT_MAX);
        // The mark: 2 tiles in, less 420 ms at the plain walk's speed of 0.00175 tiles per ms, walked at 0.002.
        EXPECT_NEAR(fresh.zora.walking->doorMarks[0], 2.0f - 0.735f, 1e-4f);
        // The mark at 1.265 tiles is reached after 632.5 ms, so 620 is just short of it and 640
        // just past.
        fresh.world.simulationTime = t0 + 620;
        EXPECT_EQ(fresh.run(RoutingSlotLot::goTo(0)).said, "wait");
        fresh.world.simulationTime = t0 + 640;
        const RoutingSlotLot::RouteRun run = fresh.run(RoutingSlotLot::goTo(0));
        EXPECT_EQ(run.said, c.said);
        if (c.said != "wait") {
            EXPECT_EQ(run.step.kind, kStepDoor);
            // The first door is the stack object even when the second door's tree runs. Slot
            // 0x10002 is cut to 16 bits and arrives as 2.
            EXPECT_EQ(run.step.stackObject, first.id);
            EXPECT_EQ(run.step.codeGroup, RoutingSlotLot::kCodeGroup);
            EXPECT_EQ(run.step.arguments, (std::array<std::int16_t, 9>{1, 2, 1, 1, first.id, second.id, 2, 3, 1}));
        }
        // A mark fires once: up to the route's end neither door's tree may start again, and a door
        // without a tree doesn't hold up the walk.
        for (double t = 700; t < 1900; t += 100) {
            fresh.world.simulationTime = t0 + t;
            EXPECT_EQ(fresh.run(RoutingSlotLot::goTo(0)).said, "wait") << t;
        }
    }
}

TEST_F(RouteWalking, TheFinalTurnRunsBeforeTheArrival) {
    lot.giveFunction(lot.zora, sim::vm_detail::kArrivalFunction, 0x1038);
    // The last value is the heading to end with. The route runs along heading 0, where the Zora
    // already faces, so the one turn due is at the end.
    lot.rules->shape = sim::RouteShape{true, 0.0f, 0.0f, 0.0f, 1.5f};
    const std::optional<sim::TurnClip> turn = lot.execution().turnClipFor(lot.zora, 0.0f, 1.5f);
    ASSERT_TRUE(turn);
    lot.lengths[turn->name] = 800.0f;
    lot.zora.heading = 0.0f;
    setOff();
    EXPECT_EQ(at(1950).said, "wait");
    EXPECT_TRUE(lot.zora.walking->turning);
    EXPECT_EQ(at(2000).said, "wait");
    // The 800 ms clip plays in 500 ms, so a turn begun by 1950 is over here. The arrival function
    // must wait for it, or it would see the Zora facing the wrong way.
    EXPECT_EQ(at(2500).said, "f38");
    EXPECT_FLOAT_EQ(*lot.zora.heading, 1.5f);
}

} // namespace
} // namespace wrn::test
