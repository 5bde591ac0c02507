/*
 * Runs the Go To Routing Slot instruction against a scripted route service and checks its answers
 * at the stages of a walk. The first run resolves the slot, asks for a route and keeps the plan in
 * zora.walking; later runs go on from there once the test has answered a pushed tree or moved the
 * clock. The said text gives the outcome: wait, true, false or the tree that was pushed. Person
 * data 62 holds the result code, and routeEndRecord ties a pushed arrival or failure tree to the
 * instruction that waits for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "sim/walking/headings.h"
#include "support/routing_slot_lot.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::vm_detail::kStepArrival;
using sim::vm_detail::kStepGoalCheck;
using sim::vm_detail::kStepPreRoute;

// Both are bits of a slot's routeFlags. Bit 14 lets a route that is not found push the failure
// tree.
constexpr std::uint32_t kFailureTreeFlag = 1u << 14;
constexpr std::uint32_t kEntryFlag15 = 1u << 15;

struct StopCase {
    const char* name;
    // Called on a new lot right before the run, so it can take away what the lot and the scripted
    // route provide.
    std::function<void(RoutingSlotLot&)> setUp;
    bhav::Instruction instruction;
    Outcome outcome;
    std::string message;
    std::string detail;
};

TEST(GoToRoutingSlot, StopsWithTheirOutcomes) {
    using Lot = RoutingSlotLot;
    // The detail repeats the value as an unsigned number, so 0x8001 is shown as 32769. Numbers
    // from 1000 on mean global slots, which is why 1003 is checked against those and not against
    // the goal's own.
    const std::vector<StopCase> cases = {
        {"me not a person", [](Lot& lot) { lot.setMe(lot.goal); }, Lot::goTo(0), Outcome::error,
         "Go To Routing Slot on an object that is not a person", ""},
        {"no route service", [](Lot& lot) { lot.world.slotRoute = nullptr; }, Lot::goTo(0), Outcome::unsupported,
         "routing needs the lot's route grid", ""},
        {"bad source", [](Lot&) {}, Lot::goTo(0, 4), Outcome::error, "invalid routing slot specified", "4"},
        {"goal without a type", [](Lot& lot) { lot.code.types.erase(Lot::kGoalGuid); }, Lot::goTo(1), Outcome::error,
         "invalid routing slot specified", "1"},
        {"bit 15", [](Lot&) {}, Lot::goTo(0x8001), Outcome::error, "invalid routing slot specified", "32769"},
        {"past the slots", [](Lot&) {}, Lot::goTo(2), Outcome::error, "invalid routing slot specified", "2"},
        {"past the global slots", [](Lot&) {}, Lot::goTo(1003), Outcome::error, "invalid routing slot specified",
         "1003"},
        {"param out of range", [](Lot&) {}, Lot::goTo(9, 0), Outcome::error, "param index out of range", "9"},
        {"local out of range", [](Lot&) {}, Lot::goTo(4, 3), Outcome::error, "local index out of range", "4"},
        {"code group tree missing",
         [](Lot& lot) {
             // Function 37 still names tree 0x1037 while no behavior is left to find. The tree's
             // number picks the group in the message: 0x1037 looks in the code group, 0x2037 in
             // the semi-global one and 0x0137 in the global one.
             lot.giveFunction(lot.zora, 37, 0x1037);
             lot.code.behaviors.clear();
         },
         Lot::goTo(0), Outcome::missingCode, "BHAV not found", "0x7F000001 0x1037"},
        {"semi-global tree missing",
         [](Lot& lot) {
             lot.giveFunction(lot.zora, 37, 0x2037);
             lot.code.behaviors.clear();
         },
         Lot::goTo(0), Outcome::missingCode, "BHAV not found", "0x7F000002 0x2037"},
        {"global tree missing",
         [](Lot& lot) {
             lot.giveFunction(lot.zora, 37, 0x0137);
             lot.code.behaviors.clear();
         },
         Lot::goTo(0), Outcome::missingCode, "BHAV not found", "0x7FD46CD0 0x0137"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingSlotLot lot;
        // A usable route is scripted so that a refused plan cannot be what ends the run.
        lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
        c.setUp(lot);
        const RoutingSlotLot::RouteRun run = lot.run(c.instruction);
        ASSERT_TRUE(run.answer.stopped);
        EXPECT_EQ(run.answer.outcome, c.outcome);
        EXPECT_EQ(run.answer.message, c.message);
        EXPECT_EQ(run.answer.detail, c.detail);
    }
}

TEST(GoToRoutingSlot, ReadsTheSlotFromEverySource) {
    struct Case {
        const char* name;
        bhav::Instruction instruction;
        float slotX; // of the slot asked for
        std::int16_t slotNumber;
    };
    // Source 0 is a param, 1 a literal, 2 a global slot and 3 a local; flag 0x02 makes the literal
    // source read temp 0. Global slots count from 1000, so 3 as a global and 1003 as a literal
    // both reach the fourth global slot, x 13, and are both noted as 1003.
    const std::vector<Case> cases = {
        {"literal", RoutingSlotLot::goTo(1), 2.0f, 1},
        {"temp 0", RoutingSlotLot::goTo(0, 1, 0x02), 2.0f, 1},
        {"global", RoutingSlotLot::goTo(0, 2), 10.0f, 1000},
        {"param", RoutingSlotLot::goTo(2, 0), 2.0f, 1},
        {"local", RoutingSlotLot::goTo(3, 3), 2.0f, 1},
        {"1003 as a literal", RoutingSlotLot::goTo(1003, 1), 13.0f, 1003},
        {"3 as a global", RoutingSlotLot::goTo(3, 2), 13.0f, 1003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingSlotLot lot;
        for (float x : {10.0f, 11.0f, 12.0f, 13.0f})
            lot.code.routingSlots.push_back(RoutingSlotLot::slotAt(x));
        // Temp 0, param 2 and local 3 hold 1, so these three sources have to end at the goal's
        // slot 1, whose x is 2.
        lot.thread.temps[0] = 1;
        lot.frame().params[2] = 1;
        lot.frame().locals[3] = 1;
        lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
        ASSERT_EQ(lot.run(c.instruction).said, "wait");
        ASSERT_EQ(lot.routes.asks.size(), 1u);
        EXPECT_EQ(lot.routes.asks[0].entry.x, c.slotX);
        EXPECT_EQ(lot.routes.asks[0].goal, lot.goal.id);
        EXPECT_EQ(lot.personData(37), c.slotNumber);
    }
}

TEST(GoToRoutingSlot, TheSlotCopyTakesItsRoutingBitsFromByte4) {
    for (std::uint8_t flags : {0x00, 0x01, 0x08, 0x09}) {
        SCOPED_TRACE(int(flags));
        RoutingSlotLot lot;
        // Bits 14 and 15 both start set, so the operand has to clear them as well as set them. In
        // the bits checked, flags 0x00 give 0x4005, 0x01 gives 0x0005, 0x08 gives 0xC005 and 0x09
        // gives 0x8005.
        lot.code.types.at(RoutingSlotLot::kGoalGuid).routingSlots[0].routeFlags = 0xC005;
        lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
        lot.run(RoutingSlotLot::goTo(0, 1, flags));
        ASSERT_EQ(lot.routes.asks.size(), 1u);
        const std::uint32_t routeFlags = lot.routes.asks[0].entry.routeFlags;
        EXPECT_EQ(routeFlags & 0xFF, 0x05u);
        EXPECT_EQ((routeFlags & kFailureTreeFlag) != 0, (flags & 1) == 0);
        EXPECT_EQ((routeFlags & kEntryFlag15) != 0, (flags & 8) != 0);
        // The slot in the type must not change, or one instruction's flags would carry over to the
        // next one that uses the slot.
        EXPECT_EQ(lot.code.types.at(RoutingSlotLot::kGoalGuid).routingSlots[0].routeFlags, 0xC005u);
    }
}

// The goal's own slot replaces number 0 alone; number 1 still comes from the type.
TEST(GoToRoutingSlot, SlotZeroOfAGoalWithItsOwnRoutingSlotIsThatSlot) {
    RoutingSlotLot lot;
    lot.goal.ownRoutingSlot = RoutingSlotLot::slotAt(9.0f);
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    lot.run(RoutingSlotLot::goTo(0));
    // Drops the walk of the first run. With it in place the second run would continue that walk
    // and never ask for slot 1.
    lot.zora.walking.reset();
    lot.run(RoutingSlotLot::goTo(1));
    ASSERT_EQ(lot.routes.asks.size(), 2u);
    EXPECT_EQ(lot.routes.asks[0].entry.x, 9.0f);
    EXPECT_EQ(lot.routes.asks[1].entry.x, 2.0f);
}

TEST(GoToRoutingSlot, AGoalGoneOrUnplacedEndsFalseWithoutTheFailureTree) {
    for (bool gone : {false, true}) {
        RoutingSlotLot lot;
        // The failure trees are present, so a plain false with no record shows that this exit is
        // not treated as a failed route. The empty asks show that the goal is checked before
        // planning.
        lot.giveBlockedTrees();
        if (gone)
            lot.frame().stackObject = 99;
        else
            lot.goal.x = -65536;
        lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
        EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "false");
        EXPECT_TRUE(lot.routes.asks.empty());
        EXPECT_FALSE(lot.zora.walking);
        EXPECT_FALSE(lot.zora.routeEndRecord);
    }
}

TEST(GoToRoutingSlot, APlannedRouteWritesItsGoalOnTheOperandPathOnly) {
    RoutingSlotLot lot;
    // A stale result, to show that planning sets it back to 0.
    lot.zora.ensurePersonData()[62] = 9;
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    lot.run(RoutingSlotLot::goTo(1));
    EXPECT_EQ(lot.personData(62), 0);
    EXPECT_EQ(lot.personData(40), lot.goal.id);
    EXPECT_EQ(lot.personData(37), 1);
    EXPECT_EQ(lot.personData(38), 2);

    // With an entry handed in, the instruction's number is not used: slot 1 has x 2, but the
    // service is asked for x 4. Words 37, 38 and 40 keep their 5 because no numbered slot was
    // resolved, while the result is still reset.
    RoutingSlotLot given;
    for (std::size_t at : {37, 38, 40, 62})
        given.zora.ensurePersonData()[at] = 5;
    given.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    const slot::Entry entry = RoutingSlotLot::slotAt(4.0f);
    EXPECT_EQ(given.run(RoutingSlotLot::goTo(1, 9), &entry).said, "wait");
    EXPECT_EQ(given.routes.asks.at(0).entry.x, 4.0f);
    EXPECT_EQ(given.routes.asks.at(0).joints, 0u);
    EXPECT_EQ(given.personData(62), 0);
    for (std::size_t at : {37, 38, 40})
        EXPECT_EQ(given.personData(at), 5) << at;
}

TEST(GoToRoutingSlot, ARouteNotFoundFailsByItsReasonUnlessTheFailureTreeIsOff) {
    struct Case {
        const char* name;
        std::uint16_t reason;
        std::uint8_t flags;
        const slot::Entry* entry;
        std::string said;
        std::int16_t result;
    };
    // The table holds pointers to these two entries, so they have to outlive it.
    slot::Entry quiet = RoutingSlotLot::slotAt(4.0f);
    slot::Entry loud = quiet;
    loud.routeFlags = kFailureTreeFlag;
    // The reason becomes the result, except that 0 is turned into 1. For a given entry its own bit
    // 14 decides and operand flag 0x01 does not count: loud pushes 398 with the flag set, and
    // quiet says false without it.
    const std::vector<Case> cases = {
        {"reason 5", 5, 0, nullptr, "398", 5},
        {"reason 0 fails with 1", 0, 0, nullptr, "398", 1},
        {"no failure tree", 5, 0x01, nullptr, "false", 5},
        {"given entry with the bit", 5, 0x01, &loud, "398", 5},
        {"given entry without it", 5, 0, &quiet, "false", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingSlotLot lot;
        lot.giveBlockedTrees();
        lot.routes.routes = {ScriptedSlotRoute::refused(c.reason)};
        const RoutingSlotLot::RouteRun run = lot.run(RoutingSlotLot::goTo(0, 1, c.flags), c.entry);
        EXPECT_EQ(run.said, c.said);
        EXPECT_EQ(lot.personData(62), c.result);
        EXPECT_FALSE(lot.zora.walking);
        // The remaining checks concern the pushed tree and its record, so the cases that say false
        // skip them.
        if (c.said != "398") continue;
        EXPECT_EQ(run.step.arguments[0], c.result);
        ASSERT_TRUE(lot.zora.routeEndRecord);
        EXPECT_TRUE(lot.zora.routeEndRecord->failed);
        EXPECT_EQ(lot.zora.routeEndRecord->frameIndex, 0u);
    }
}

TEST(GoToRoutingSlot, AZoraOnTheSlotWithItsFacingEndsTrueAtOnce) {
    RoutingSlotLot lot;
    lot.giveRouteTrees();
    // An error of 0.00005 still counts as facing the slot and 0.001 in the next test does not, so
    // the tolerance lies between the two. The one-point route leaves nothing to walk, and the
    // route trees are given to show that none is pushed.
    lot.zora.heading = sim::compassHeading(2) + 0.00005f;
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}}, 2)};
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "true");
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_FALSE(lot.zora.routeEndRecord);
}

TEST(GoToRoutingSlot, AZoraOnTheSlotFacingElsewhereTurnsThenEndsTrueWithoutArriving) {
    RoutingSlotLot lot;
    lot.giveRouteTrees();
    lot.zora.heading = sim::compassHeading(2) + 0.001f;
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}}, 2)};
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    ASSERT_TRUE(lot.zora.walking);
    // turnOnly marks a plan without a path. It ends with true and no record, so no arrival tree is
    // pushed although one could be, and the heading lands on the compass value itself.
    EXPECT_TRUE(lot.zora.walking->turnOnly);
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "true");
    EXPECT_FLOAT_EQ(*lot.zora.heading, sim::compassHeading(2));
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_FALSE(lot.zora.routeEndRecord);
}

TEST(GoToRoutingSlot, PushesThePreRouteTreeWithTheGoalAndTheRoundedLength) {
    struct Case {
        const char* name;
        bhav::Instruction instruction;
        std::vector<std::pair<float, float>> points;
        std::array<std::int16_t, 9> arguments; // the goal's id goes where 99 stands
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The sixth argument is the length in whole tiles, rounded: 3.6 gives 4 and 1.4 gives 1. It
    // has to fit 16 bits, so 40000 is held at 32767, and an infinite length becomes 0. For a
    // global slot the fifth argument is -1 while the second keeps 1000.
    const std::vector<Case> cases = {
        {"object slot", RoutingSlotLot::goTo(1), {{1, 1}, {4.6f, 1}}, {99, 1, 0, 99, 1, 4, 0, 0, 0}},
        {"global slot", RoutingSlotLot::goTo(0, 2), {{1, 1}, {2.4f, 1}}, {99, 1000, 0, 99, -1, 1, 0, 0, 0}},
        {"past 32767", RoutingSlotLot::goTo(1), {{1, 1}, {40001, 1}}, {99, 1, 0, 99, 1, 32767, 0, 0, 0}},
        {"not finite", RoutingSlotLot::goTo(1), {{1, 1}, {inf, 1}}, {99, 1, 0, 99, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingSlotLot lot;
        lot.code.routingSlots = {RoutingSlotLot::slotAt(10.0f)};
        lot.giveRouteTrees();
        lot.routes.routes = {ScriptedSlotRoute::through(c.points)};
        const RoutingSlotLot::RouteRun run = lot.run(c.instruction);
        ASSERT_EQ(run.said, "f37");
        EXPECT_EQ(run.step.kind, kStepPreRoute);
        std::array<std::int16_t, 9> expected = c.arguments;
        // The goal's id is known once the lot exists, so the marker is swapped here. No other
        // argument in the table may be 99.
        for (std::int16_t& value : expected)
            if (value == 99) value = lot.goal.id;
        EXPECT_EQ(run.step.arguments, expected);
        ASSERT_TRUE(lot.zora.walking);
        EXPECT_FALSE(lot.zora.walking->setOff);
    }
}

TEST(GoToRoutingSlot, APreRouteTreeThatSaysNoDropsTheWalk) {
    RoutingSlotLot lot;
    lot.giveRouteTrees();
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    ASSERT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "f37");
    // Set after the first run because planning would have reset it. The 4 has to stay: a no from
    // this tree drops the walk but writes no result code.
    lot.zora.ensurePersonData()[62] = 4;
    lot.answerPreRoute(false);
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "false");
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_EQ(lot.personData(62), 4);
}

TEST(GoToRoutingSlot, WithoutAPreRouteTreeTheZoraSetsOffAtOnce) {
    RoutingSlotLot lot;
    // With no trees given, planning and setting off happen within one run, so the walk's start
    // time is the current simulation time.
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    ASSERT_TRUE(lot.zora.walking);
    EXPECT_TRUE(lot.zora.walking->setOff);
    EXPECT_EQ(lot.zora.walking->startedAt, lot.world.simulationTime);
    ASSERT_TRUE(lot.zora.animation);
    EXPECT_EQ(lot.zora.animation->name, "walk");
}

TEST(GoToRoutingSlot, AZoraMovedSincePlanningPlansAgainFromWhereItStands) {
    RoutingSlotLot lot;
    lot.giveRouteTrees();
    // One plan for each expected ask: the first from (1, 1), the second from where the Zora stands
    // once the tree has answered.
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}}), ScriptedSlotRoute::through({{2, 1}, {5, 1}})};
    ASSERT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "f37");
    lot.place(2.0f, 1.0f);
    lot.answerPreRoute(true);
    // The new plan goes straight on to the goal check; the pre-route tree is not pushed a second
    // time.
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "f39");
    ASSERT_EQ(lot.routes.asks.size(), 2u);
    EXPECT_EQ(lot.routes.asks[1].from, (std::pair<float, float>{2.0f, 1.0f}));
    EXPECT_EQ(lot.zora.walking->route.points.front(), (std::pair<float, float>{2.0f, 1.0f}));
    EXPECT_EQ(lot.zora.walking->startPoint, (std::pair<float, float>{2.0f, 1.0f}));
}

TEST(GoToRoutingSlot, TheFirstGoalCheckGetsTheWholeRemainingLength) {
    struct Case {
        const char* name;
        sim::SlotRoute route;
        std::int16_t remaining;
    };
    sim::SlotRoute stair = ScriptedSlotRoute::through({{1, 1}, {3, 1}, {3, 3}, {4, 3}});
    stair.stairPassages.push_back(sim::StairPassage{.step = 1});
    // The remaining length is in hundredths of a tile: 3.5 tiles are 350, and 400 tiles would be
    // 40000 and are held at 32767. The stair route measures 2 + 2 + 1 = 5 tiles, so 500 includes
    // the part past the passage at step 1.
    const std::vector<Case> cases = {
        {"short", ScriptedSlotRoute::through({{1, 1}, {4.5f, 1}}), 350},
        {"400 tiles", ScriptedSlotRoute::through({{1, 1}, {401, 1}}), 32767},
        {"with the rest beyond a stair", stair, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingSlotLot lot;
        lot.giveRouteTrees();
        // A leftover slot number. The tree's first argument must still be 1, the slot of this
        // instruction.
        lot.zora.ensurePersonData()[37] = 41;
        lot.routes.routes = {c.route};
        ASSERT_EQ(lot.run(RoutingSlotLot::goTo(1)).said, "f37");
        lot.answerPreRoute(true);
        const RoutingSlotLot::RouteRun check = lot.run(RoutingSlotLot::goTo(1));
        ASSERT_EQ(check.said, "f39");
        EXPECT_EQ(check.step.kind, kStepGoalCheck);
        // The goal check works on the goal: its id is the stack object and its group supplies the
        // code.
        EXPECT_EQ(check.step.stackObject, lot.goal.id);
        EXPECT_EQ(check.step.codeGroup, lot.goal.group);
        EXPECT_EQ(check.step.arguments, (std::array<std::int16_t, 9>{1, 2, 0, c.remaining, 0, 0, 0, 0, 0}));
        // The plan is kept but not started until the tree has answered.
        EXPECT_TRUE(lot.zora.walking->goalCheckPending);
        EXPECT_FALSE(lot.zora.walking->setOff);
    }
}

// Unlike a no from the pre-route tree, a refused goal check counts as a failed route: it writes 13
// and pushes the failure tree. A yes lets the same walk set off in the next run.
TEST(GoToRoutingSlot, AGoalCheckThatSaysNoFailsWith13) {
    RoutingSlotLot lot;
    lot.giveRouteTrees();
    lot.giveBlockedTrees();
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    lot.run(RoutingSlotLot::goTo(0));
    lot.answerPreRoute(true);
    ASSERT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "f39");
    lot.answerGoalCheck(false);
    const RoutingSlotLot::RouteRun failed = lot.run(RoutingSlotLot::goTo(0));
    EXPECT_EQ(failed.said, "398");
    EXPECT_EQ(lot.personData(62), 13);
    EXPECT_FALSE(lot.zora.walking);

    RoutingSlotLot yes;
    yes.giveRouteTrees();
    yes.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {5, 1}})};
    yes.run(RoutingSlotLot::goTo(0));
    yes.answerPreRoute(true);
    yes.run(RoutingSlotLot::goTo(0));
    yes.answerGoalCheck(true);
    EXPECT_EQ(yes.run(RoutingSlotLot::goTo(0)).said, "wait");
    EXPECT_TRUE(yes.zora.walking->setOff);
}

// The Zora walks the 2-tile route at 0.002 tiles per ms; the plan's end is reached 100 ms before its 1000.
class Arrival : public ::testing::Test {
protected:
    // The lot has an arrival tree but no pre-route tree, so this first run already sets off and
    // the tests begin in the middle of a walk. EXPECT is used because a constructor cannot contain
    // a fatal assertion.
    Arrival() {
        lot.giveFunction(lot.zora, sim::vm_detail::kArrivalFunction, 0x1038);
        lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {3, 1}}, 4)};
        EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    }
    RoutingSlotLot::RouteRun arrive() {
        // Two tiles at 0.002 per ms take 1000 ms, and the end counts as reached from 900 on. 950
        // is therefore late enough to arrive and still short of the full time.
        lot.world.simulationTime += 950.0;
        return lot.run(RoutingSlotLot::goTo(0));
    }
    RoutingSlotLot lot;
};

TEST_F(Arrival, TheArrivalTreeGetsTheGoalTagAndTheRouteNote) {
    const RoutingSlotLot::RouteRun run = arrive();
    ASSERT_EQ(run.said, "f38");
    EXPECT_EQ(run.step.kind, kStepArrival);
    EXPECT_EQ(run.step.arguments, (std::array<std::int16_t, 9>{7, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The walk is gone before the tree has answered. From here the record links the next run to
    // this arrival, by frame index, tree and node.
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_EQ(lot.zora.x, 3 * 65536);
    ASSERT_TRUE(lot.zora.routeEndRecord);
    const sim::RouteEndRecord& note = *lot.zora.routeEndRecord;
    EXPECT_EQ(note.frameIndex, 0u);
    EXPECT_EQ(note.frameTree, RoutingSlotLot::kRoutingTree);
    EXPECT_EQ(note.frameNode, RoutingSlotLot::kRoutingNode);
    EXPECT_FALSE(note.returned);
    EXPECT_FALSE(note.failed);
}

TEST_F(Arrival, TheNextRunEndsWithTheArrivalTreesAnswer) {
    struct Case {
        const char* name;
        bool value;
        bool failed;
        std::string said;
        std::int16_t result;
    };
    // A true answer leaves the result at 0 and a false one writes 12. After a failure tree the
    // answer is false even though its value is true, and the result is left alone, so a reason
    // written earlier is kept.
    for (const Case& c : {Case{"true", true, false, "true", 0}, Case{"false", false, false, "false", 12},
                          Case{"failure tree", true, true, "false", 0}}) {
        SCOPED_TRACE(c.name);
        lot.zora.ensurePersonData()[62] = 0;
        sim::RouteEndRecord note;
        note.frameTreeGroup = RoutingSlotLot::kCodeGroup;
        note.frameTree = RoutingSlotLot::kRoutingTree;
        note.frameNode = RoutingSlotLot::kRoutingNode;
        note.value = c.value;
        note.returned = true;
        note.failed = c.failed;
        // In the first case the walk from the constructor is still under way, which shows that a
        // returned record is handled before the walk. The run uses the record up, so a new one is
        // needed for each case.
        lot.zora.routeEndRecord = note;
        EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, c.said);
        EXPECT_EQ(lot.personData(62), c.result);
        EXPECT_FALSE(lot.zora.routeEndRecord);
    }
}

TEST_F(Arrival, ANoteOfADeeperFrameIsDroppedAndOneOfAShallowerKept) {
    sim::RouteEndRecord deeper;
    // The routing frame has index 0, so index 3 means a frame above it that has ended. Its record
    // is dropped and the walk simply goes on.
    deeper.frameIndex = 3;
    deeper.returned = true;
    lot.zora.routeEndRecord = deeper;
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    EXPECT_FALSE(lot.zora.routeEndRecord);

    // The routing instruction runs inside the arrival tree of one lower on the stack: nested, it arrives quietly.
    lot.zora.walking.reset();
    // The copy goes in underneath and lifts the routing frame from index 0 to 1, so a record for
    // index 0 now belongs to a frame below it.
    lot.thread.frames.insert(lot.thread.frames.begin(), lot.frame());
    sim::RouteEndRecord shallower;
    shallower.frameIndex = 0;
    lot.zora.routeEndRecord = shallower;
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    ASSERT_TRUE(lot.zora.walking);
    EXPECT_TRUE(lot.zora.walking->nested);
    // A nested walk ends with true and no f38. There is room for one record, and it still belongs
    // to the outer route, so pushing another arrival tree would overwrite it.
    EXPECT_EQ(arrive().said, "true");
    ASSERT_TRUE(lot.zora.routeEndRecord);
    EXPECT_EQ(lot.zora.routeEndRecord->frameIndex, 0u);
}

TEST_F(Arrival, ANestedRouteThatFailsRunsNoFailureTree) {
    lot.giveBlockedTrees();
    lot.zora.walking.reset();
    lot.thread.frames.insert(lot.thread.frames.begin(), lot.frame());
    lot.zora.routeEndRecord = sim::RouteEndRecord{};
    // The refusal still writes its reason, 5. But the record of the outer route is pending, so 398
    // is not pushed even though its tree is there.
    lot.routes.routes = {ScriptedSlotRoute::refused(5)};
    lot.routes.asks.clear();
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "false");
    EXPECT_EQ(lot.personData(62), 5);
}

TEST_F(Arrival, AWalkOfAnotherInstructionIsDroppedFirst) {
    // A walk belongs to the node that planned it. With another node the constructor's walk no
    // longer fits, so it is dropped and a new route is asked for; the two asks are the
    // constructor's and this one.
    lot.frame().node = 5;
    lot.routes.routes = {ScriptedSlotRoute::through({{1, 1}, {2, 1}})};
    EXPECT_EQ(lot.run(RoutingSlotLot::goTo(0)).said, "wait");
    ASSERT_TRUE(lot.zora.walking);
    EXPECT_EQ(lot.zora.walking->frameNode, 5);
    EXPECT_EQ(lot.zora.walking->route.points.back(), (std::pair<float, float>{2.0f, 1.0f}));
    EXPECT_EQ(lot.routes.asks.size(), 2u);
}

} // namespace
} // namespace wrn::test
