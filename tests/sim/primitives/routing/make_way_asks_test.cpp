/*
 * Exercises the way a blocked walker S asks the Zora B in its way to move, and the step-aside
 * destinations behind such requests. askedToMove leaves a destination object in B's list and an
 * entry in B's queue that targets it; askToMove then carries the request on over time until it is
 * answered by a new plan or a deeper decision. stepAside gives the walker a destination of its
 * own, which stepAsideRoute routes to and endAside drops. The shared state is walk.block, which
 * holds who is asked, through which queue entry and since when, so tests that start in the middle
 * fill it by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/walking/make_way.h"
#include "support/blocked_walk_lot.h"
#include "support/room_map_builder.h"

namespace wrn::test {
namespace {

using Step = sim::RouteBlock::Step;
using BlockedStep = sim::vm_detail::Execution::BlockedStep;

// Every tile of the map gets this number, so a destination made on the lot has to report it as its
// own room.
constexpr std::int16_t kRoom = 6;

// The destination type of making way is known, and the lot's tiles are one room.
struct Asking : BlockedPair {
    Asking() {
        lot.giveDestinationType();
        RoomMapBuilder rooms(8, 8);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                rooms.tile(0, x, y, kRoom);
        lot.world.roomMap = rooms.build();
    }
    // A request that succeeds changes B's queue, B's destinations and the walk's block, so a
    // second call on the same Asking would start from a different state.
    bool asked() { return lot.execution().askedToMove(s, walk, b); }
    // An object of the GUID with that many definition words.
    sim::SimObject& making(std::uint32_t guid, std::size_t words = 16) {
        // Positions are fixed point with 65536 to a tile, so the object stands at (3, 3). The word
        // count matters because a definition of 15 words is compared by the low half of its GUID
        // only.
        return lot.add(ObjectSpec{.guid = guid, .definitionWords = words, .x = 3 * 65536, .y = 3 * 65536});
    }
    // Fills in just the target and the index, the two values by which the rows below tell a Zora
    // that is already making way from one that is not.
    static sim::QueuedInteraction entryOn(const sim::SimObject& target, std::uint16_t index) {
        sim::QueuedInteraction entry;
        entry.target = target.id;
        entry.index = index;
        return entry;
    }
    // The destination B was given last.
    sim::SimObject* destination() { return b.destinations.empty() ? nullptr : lot.world.find(b.destinations.back()); }
};

// Three effects have to agree in each row: the answer, one more entry in B's queue, and B's id in
// the walk's block. A refusal must leave the queue at its length and the asked Zora at 0.
TEST(MakeWayAsks, AZoraIsAskedUnlessItMayNotBe) {
    struct Row {
        const char* name;
        std::function<void(Asking&)> setup;
        bool asked;
    };
    // S stands at x = 1, so B at x = 3 is exactly two tiles away and still asked, while 1/65536 of
    // a tile more is too far. B's priority has to stay below S's less one: 48 is under 49 and
    // passes, 49 does not. An asker at -5 counts as 2, which makes the limit 1 and refuses a B at
    // 1. Bit 0x2 in person data 159 lifts this limit. GUID 0x0000DB37 shares only its low 16 bits
    // with 0xECFEDB37, so it counts as a destination with 15 words and not with 16.
    const std::vector<Row> rows = {
        {"near and less urgent", [](Asking&) {}, true},
        {"two tiles apart", [](Asking& a) { a.b.x = 3 * 65536; }, true},
        {"over two tiles apart", [](Asking& a) { a.b.x = 3 * 65536 + 1; }, false},
        {"running interaction 3 of a destination", [](Asking& a) { a.b.running = a.entryOn(a.making(0x000007C4), 3); },
         false},
        {"queueing interaction 3 of the other destination",
         [](Asking& a) { a.b.queue.push_back(a.entryOn(a.making(0xECFEDB37), 3)); }, false},
        {"queueing another interaction of a destination",
         [](Asking& a) { a.b.queue.push_back(a.entryOn(a.making(0x000007C4), 2)); }, true},
        {"a 15-word definition compares the low half",
         [](Asking& a) { a.b.queue.push_back(a.entryOn(a.making(0x0000DB37, 15), 3)); }, false},
        {"a whole definition compares all of it",
         [](Asking& a) { a.b.queue.push_back(a.entryOn(a.making(0x0000DB37), 3)); }, true},
        {"as urgent as the asker's priority less one", [](Asking& a) { (*a.b.personData)[33] = 49; }, false},
        {"just less urgent", [](Asking& a) { (*a.b.personData)[33] = 48; }, true},
        {"as urgent, but making way anyway",
         [](Asking& a) {
             (*a.b.personData)[33] = 49;
             (*a.b.personData)[159] = 0x2;
         },
         true},
        {"an asker below priority 2 counts as 2",
         [](Asking& a) {
             (*a.s.personData)[33] = -5;
             (*a.b.personData)[33] = 1;
         },
         false},
        {"walking with its own asked Zora",
         [](Asking& a) {
             // A nonzero id marks B as waiting for someone itself; the next row gives B the same
             // walk without it, and B is asked.
             a.lot.walkTo(a.b, {1.5f, 4.0f}).block.askedZora = 40;
         },
         false},
        {"walking, asking nobody",
         [](Asking& a) {
             a.lot.walkTo(a.b, {1.5f, 4.0f});
         },
         true},
        {"no destination type", [](Asking& a) { a.lot.code.types.clear(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Asking asking;
        row.setup(asking);
        // Counted after the setup, since several rows put an entry in the queue themselves.
        const std::size_t queued = asking.b.queue.size();
        EXPECT_EQ(asking.asked(), row.asked);
        EXPECT_EQ(asking.b.queue.size(), queued + (row.asked ? 1 : 0));
        EXPECT_EQ(asking.walk.block.askedZora, row.asked ? asking.b.id : 0);
    }
}

// The destination exists before queueing is tried, so a failure has to undo it: its id leaves B's
// list, the older entry 30 stays, and the object is marked removed.
TEST(MakeWayAsks, ADestinationThatCantBeQueuedIsRemoved) {
    struct Row {
        const char* name;
        std::function<void(Asking&)> setup;
    };
    // Either the type offers no interaction 3 to queue, or the queue already holds 7 entries and
    // takes no eighth.
    for (const Row& row : {Row{"no interaction 3", [](Asking& a) { a.lot.giveDestinationType(false); }},
                           Row{"a queue of 7", [](Asking& a) { a.b.queue.resize(7); }}}) {
        SCOPED_TRACE(row.name);
        Asking asking;
        asking.b.destinations = {30};
        row.setup(asking);
        // A new object gets the highest id plus one. The id is worked out before the request
        // because B's list no longer names the object afterwards.
        const std::int16_t next = asking.lot.world.highestId + 1;
        EXPECT_FALSE(asking.asked());
        EXPECT_EQ(asking.b.destinations, std::vector<std::int16_t>{30});
        // The lookup has to include removed objects: the point is that a destination was made and
        // then removed, not that none was made.
        sim::SimObject* made = asking.lot.world.findIncludingRemoved(next);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->removed);
        EXPECT_EQ(asking.walk.block.askedZora, 0);
    }
}

// S's priority of 30 turns into 29 in the entry, one below the asker's. The index, action tree,
// flags, value and weight belong to interaction 3 of the destination, so a change to that
// interaction in BlockedWalkLot changes the numbers expected here.
TEST(MakeWayAsks, TheMakeWayEntryTakesTheDestinationsInteraction) {
    Asking asking;
    (*asking.s.personData)[33] = 30;
    ASSERT_TRUE(asking.asked());
    const sim::SimObject* made = asking.destination();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(asking.b.queue.size(), 1u);
    const sim::QueuedInteraction& entry = asking.b.queue.back();
    EXPECT_EQ(entry.target, made->id);
    EXPECT_EQ(entry.targetCodeGroup, BlockedWalkLot::kDestinationGroup);
    EXPECT_EQ(entry.index, 3);
    EXPECT_EQ(entry.actionTree, BlockedWalkLot::kMakeWayTree);
    EXPECT_EQ(entry.priority, 29);
    EXPECT_EQ(entry.pusher, -1);
    EXPECT_EQ(entry.tableFlags, 0x8010u);
    EXPECT_TRUE(entry.sub);
    EXPECT_EQ(entry.tableValue, 6u);
    EXPECT_EQ(entry.tableWeight, 0.5f);
    EXPECT_EQ(entry.origin, 0);
    EXPECT_FALSE(entry.runFlag);
    EXPECT_TRUE(entry.name.empty());
    // The block remembers the entry by id, which is how endAside later finds the request to
    // cancel. An id of 0 would read as no request at all.
    EXPECT_EQ(asking.walk.block.askedInteraction, entry.id);
    EXPECT_NE(entry.id, 0u);
}

TEST(MakeWayAsks, TheAskedZoraStepsAroundAGoalNearIt) {
    struct Row {
        const char* name;
        float goalX; // on y = 1, beside B at 1.5
        bool aside;  // the goal is the step-aside destination
        int kind;
    };
    for (const Row& row : {Row{"the goal near", 2.7f, false, 1}, Row{"the goal far", 2.75f, false, 0},
                           Row{"the step-aside destination near", 2.7f, true, 1}}) {
        SCOPED_TRACE(row.name);
        Asking asking;
        const sim::SimObject& goal =
            asking.lot.add(ObjectSpec{.x = static_cast<std::int32_t>(std::lround(row.goalX * 65536.0f)), .y = 65536});
        // The walk's target goes to (0, 0), about 1.8 tiles from B and so too far for kind 1. That
        // kind can then only come from the step-aside destination, which has to take the target's
        // place.
        if (row.aside) {
            asking.walk.asideDestination = goal.id;
            asking.walk.targetId = asking.lot.add(ObjectSpec{.x = 0, .y = 0}).id;
        } else {
            asking.walk.targetId = goal.id;
        }
        ASSERT_TRUE(asking.asked());
        const sim::SimObject* made = asking.destination();
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->ownRoutingSlot);
        // The Zora that makes way comes first and the one it makes way for second. Swapping them
        // would compute the slot from the wrong side.
        const std::optional<slot::Entry> expected = sim::makeWaySlot(row.kind, asking.b, asking.s);
        ASSERT_TRUE(expected);
        EXPECT_EQ(made->ownRoutingSlot->routeFlags, expected->routeFlags);
        EXPECT_EQ(made->ownRoutingSlot->range2, expected->range2);
    }
}

// Here S is the one making way for B. The destination has to repeat S's position, level and tile,
// take its room from the room map, and pass through both the reset and the finish service before
// it is handed back.
TEST(MakeWayAsks, ADestinationIsMadeWhereTheZoraStandsAndStarted) {
    Asking asking;
    asking.s.level = 1;
    asking.s.tileX = 1;
    asking.s.tileY = 1;
    asking.s.tileLevel = 1;
    asking.s.onGrid = true;
    sim::SimObject* made = asking.lot.execution().makeDestination(asking.s, asking.b, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(sim::guidOf(*made), 0x000007C4u);
    EXPECT_EQ(made->group, BlockedWalkLot::kDestinationGroup);
    EXPECT_EQ(made->x, asking.s.x);
    EXPECT_EQ(made->y, asking.s.y);
    EXPECT_EQ(made->level, 1);
    EXPECT_EQ(made->tileX, 1);
    EXPECT_EQ(made->tileY, 1);
    EXPECT_TRUE(made->onGrid);
    EXPECT_EQ(made->objectData[29], kRoom);
    ASSERT_TRUE(made->ownRoutingSlot);
    EXPECT_EQ(made->ownRoutingSlot->routeFlags, sim::makeWaySlot(0, asking.s, asking.b)->routeFlags);
    const std::string id = std::to_string(made->id);
    EXPECT_NE(std::find(asking.lot.services.calls.begin(), asking.lot.services.calls.end(), "reset " + id),
              asking.lot.services.calls.end());
    EXPECT_NE(std::find(asking.lot.services.calls.begin(), asking.lot.services.calls.end(), "finish " + id),
              asking.lot.services.calls.end());
    // The id is kept by the Zora that makes way, and the limit of sixteen is counted on this list.
    EXPECT_EQ(asking.s.destinations, std::vector<std::int16_t>{made->id});
}

// A null result must also leave the list empty, or S would keep the id of an object that is not
// there.
TEST(MakeWayAsks, NoDestinationWithoutASlotOrOnceItIsRemoved) {
    struct Row {
        const char* name;
        std::function<void(Asking&)> setup;
    };
    // S at 1 and B at 5 are four tiles apart, too far for a slot to be found.
    const std::vector<Row> rows = {
        {"the other too far to step aside from", [](Asking& a) { a.b.x = 5 * 65536; }},
        {"removed as it started",
         [](Asking& a) {
             // The object disappears in the middle of its own start, so makeDestination has to
             // check after the hook that it still exists instead of returning it.
             a.lot.vm.hooks.finishSingleTileReset = [&a](sim::SimObject& object, const sim::ObjectType&) {
                 a.lot.world.removeOne(object);
             };
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Asking asking;
        row.setup(asking);
        EXPECT_EQ(asking.lot.execution().makeDestination(asking.s, asking.b, 0), nullptr);
        EXPECT_TRUE(asking.s.destinations.empty());
    }
}

TEST(MakeWayAsks, AZoraKeepingSixteenDestinationsGetsNoMoreAndItIsLoggedOnce) {
    Asking asking;
    // Only the length of the list counts, so fifteen copies of one id are enough to leave room for
    // exactly one more.
    asking.s.destinations.assign(15, 30);
    ASSERT_NE(asking.lot.execution().makeDestination(asking.s, asking.b, 0), nullptr);
    ASSERT_EQ(asking.s.destinations.size(), 16u);
    testing::internal::CaptureStderr();
    // Two refusals, with different slot kinds, so that a warning printed on each call would show
    // up twice.
    EXPECT_EQ(asking.lot.execution().makeDestination(asking.s, asking.b, 0), nullptr);
    EXPECT_EQ(asking.lot.execution().makeDestination(asking.s, asking.b, 1), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "routing: a Zora keeping too many destinations to make way makes no more";
    EXPECT_NE(log.find(warning), std::string::npos) << log;
    // The first and the last match being at the same position means that the text occurs once.
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << log;
    EXPECT_EQ(asking.s.destinations.size(), 16u);
}

// Asking B, 0.5 tiles away, from time 1000; the request began then unless a row says otherwise.
TEST(MakeWayAsks, AskingKeepsOnOncePerTickUntilTheTimeIsUp) {
    struct Row {
        const char* name;
        std::optional<double> askedAt;
        double now;
        std::int16_t flags; // the asked Zora's object data 8
        std::string answer; // depth 8: a decision one deeper fails the route
    };
    // The time is counted from askedAt. Without bit 0x40 in object data 8, 125 ms still asks and
    // 126 ms gives up; with it, 419 ms still asks and 420 ms gives up. A request with no start
    // time yet runs tree 444 first.
    const std::vector<Row> rows = {
        {"first: the ask tree", std::nullopt, 1000.0, 0, "444"},
        {"then keep asking", 1000.0, 1125.0, 0, "445"},
        {"after 126 ms: decide one deeper", 1000.0, 1126.0, 0, "398"},
        {"slow to answer: keep asking", 1000.0, 1419.0, 0x40, "445"},
        {"slow to answer, after 420 ms: decide one deeper", 1000.0, 1420.0, 0x40, "398"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Asking asking;
        // askedToMove is not called here, so the block is filled in as for a request that is
        // already under way.
        asking.walk.block.askedZora = asking.b.id;
        asking.walk.block.blocker = asking.b.id;
        asking.walk.block.askedAt = row.askedAt;
        asking.walk.block.askCount = 3;
        asking.b.objectData[8] = row.flags;
        asking.lot.world.simulationTime = row.now;
        const BlockedStep answer = asking.lot.execution().askToMove(asking.s, asking.walk, 8);
        EXPECT_EQ(blockedAnswer(answer), row.answer);
        // Tree 444 runs with the asked Zora as its stack object, and the current time becomes the
        // start from which the limits are counted.
        if (row.answer == "444") {
            EXPECT_EQ(answer.step->stackObject, asking.b.id);
            EXPECT_EQ(asking.walk.block.askedAt, row.now);
            EXPECT_EQ(asking.walk.block.step, Step::askToMove);
        }
        // Tree 445 has the asker as its stack object, unlike tree 444. It receives the count from
        // before the increase, 3, and then the closeness, which grows as B gets nearer.
        if (row.answer == "445") {
            EXPECT_EQ(answer.step->stackObject, asking.s.id);
            EXPECT_EQ(answer.step->arguments[0], 3);
            EXPECT_EQ(answer.step->arguments[1], 18); // trunc((1.25 - 0.5) x 24)
            EXPECT_EQ(asking.walk.block.askCount, 4);
            EXPECT_EQ(asking.walk.block.lastAsk, row.now);
            // Once a tick.
            EXPECT_EQ(blockedAnswer(asking.lot.execution().askToMove(asking.s, asking.walk, 8)), "wait");
            // The time has not moved since lastAsk, so the second call must leave the count at 4
            // instead of raising it to 5.
            EXPECT_EQ(asking.walk.block.askCount, 4);
        }
        // The decision at depth 9 fails the route, which shows as 14 in S's person data 62.
        if (row.answer == "398") {
            EXPECT_EQ((*asking.s.personData)[62], 14);
        }
    }
}

// Both arguments are held in range. At 1.24 tiles, (1.25 - 1.24) x 24 is 0.24, which is cut to 0
// and then raised to 1. The count stays at 32767, the largest signed 16-bit value, instead of
// wrapping round to a negative number.
TEST(MakeWayAsks, KeepAskingCountsUpToItsLimitWithACloseness) {
    Asking asking;
    asking.b.x = static_cast<std::int32_t>(std::lround(2.24 * 65536)); // 1.24 tiles: closeness trunc(0.24) is 0
    asking.walk.block.askedZora = asking.b.id;
    asking.walk.block.askedAt = 1000.0;
    asking.walk.block.askCount = 32767;
    const BlockedStep answer = asking.lot.execution().askToMove(asking.s, asking.walk, 0);
    ASSERT_EQ(blockedAnswer(answer), "445");
    EXPECT_EQ(answer.step->arguments[0], 32767);
    EXPECT_EQ(answer.step->arguments[1], 1);
    EXPECT_EQ(asking.walk.block.askCount, 32767);
}

// Each row plans again with the step and the start time cleared. A Zora that no longer exists also
// loses its id and its entry's id in the block, while one that is merely out of reach keeps both,
// so its queued request can still be found.
TEST(MakeWayAsks, AskingEndsWhenTheAskedZoraIsGoneOrAway) {
    struct Row {
        const char* name;
        std::function<void(Asking&)> setup;
        bool stillAsked;
    };
    // In the last row S at 1.0 and B at 2.26 are 1.26 tiles apart, just past the distance where
    // the closeness reaches zero.
    const std::vector<Row> rows = {
        {"gone", [](Asking& a) { a.lot.world.removeOne(a.b); }, false},
        {"off the lot", [](Asking& a) { a.b.x = a.b.y = -65536; }, true},
        {"the asker off the lot", [](Asking& a) { a.s.x = a.s.y = -65536; }, true},
        {"over 1.25 tiles away", [](Asking& a) { a.b.x = std::lround(2.26 * 65536); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Asking asking;
        asking.walk.block.askedZora = asking.b.id;
        // These fields are given values first so that the checks can tell clearing from never
        // having been set.
        asking.walk.block.askedInteraction = 4;
        asking.walk.block.askedAt = 1000.0;
        asking.walk.block.step = Step::askToMove;
        row.setup(asking);
        EXPECT_EQ(blockedAnswer(asking.lot.execution().askToMove(asking.s, asking.walk, 0)), "plan again");
        EXPECT_EQ(asking.walk.block.step, Step::none);
        EXPECT_FALSE(asking.walk.block.askedAt);
        EXPECT_EQ(asking.walk.block.askedZora, row.stillAsked ? asking.b.id : 0);
        EXPECT_EQ(asking.walk.block.askedInteraction, row.stillAsked ? 4u : 0u);
    }
}

// With no start time this is a first ask, which needs tree 444. When its code can't be found the
// walk goes on to a decision at depth 9, not to a stop.
TEST(MakeWayAsks, AnAskTreeThatCantBeReadDecidesOneDeeper) {
    Asking asking;
    asking.lot.code.behaviors.erase(sim::codeKey(sim::kGlobalGroup, 444));
    asking.walk.block.askedZora = asking.b.id;
    asking.walk.block.blocker = asking.b.id;
    EXPECT_EQ(blockedAnswer(asking.lot.execution().askToMove(asking.s, asking.walk, 8)), "398");
}

// The request is known only through the current block, so it has to be cancelled before the saved
// block takes its place. The other way round, askedInteraction would be lost and B would keep the
// entry.
TEST(MakeWayAsks, EndingAStepAsideCancelsItsRequestAndRestoresTheWalk) {
    Asking asking;
    sim::QueuedInteraction waiting;
    sim::queueInteraction(asking.b, waiting);
    // Several fields with values of their own show that the block comes back as a whole and not
    // just without its aside mark.
    sim::RouteBlock saved;
    saved.decisions = 3;
    saved.waitCount = 9;
    saved.zora = {{7, 1, 2}};
    asking.walk.savedBlock = saved;
    asking.walk.asideDestination = 44;
    asking.walk.block.aside = true;
    asking.walk.block.askedZora = asking.b.id;
    asking.walk.block.askedInteraction = asking.b.queue.back().id;
    asking.lot.execution().endAside(asking.walk);
    EXPECT_TRUE(asking.b.queue.empty());
    EXPECT_EQ(asking.walk.asideDestination, 0);
    EXPECT_FALSE(asking.walk.savedBlock);
    EXPECT_FALSE(asking.walk.block.aside);
    EXPECT_EQ(asking.walk.block.decisions, 3);
    EXPECT_EQ(asking.walk.block.waitCount, 9);
    ASSERT_EQ(asking.walk.block.zora.size(), 1u);
    EXPECT_EQ(asking.walk.block.zora[0].id, 7);
}

TEST(MakeWayAsks, TheStepAsideRouteGoesToTheDestinationsOwnSlot) {
    struct Row {
        const char* name;
        std::function<void(Asking&)> setup;
        bool routed;
    };
    const std::vector<Row> rows = {
        {"routed", [](Asking&) {}, true},
        {"no route-to-slot service", [](Asking& a) { a.lot.world.slotRoute = nullptr; }, false},
        {"a route without points",
         [](Asking& a) {
             a.lot.world.slotRoute = [](const sim::SimObject&, const sim::SimObject&, const slot::Entry&,
                                        const std::vector<std::optional<sim::ModelBone>>&) {
                 sim::SlotRoute none;
                 none.reason = 5;
                 return none;
             };
         },
         false},
        {"a destination without its own slot",
         [](Asking& a) { a.lot.world.find(a.walk.asideDestination)->ownRoutingSlot.reset(); }, false},
        {"the destination gone", [](Asking& a) { a.lot.world.removeOne(*a.lot.world.find(a.walk.asideDestination)); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Asking asking;
        std::vector<std::string> asks;
        // Notes who asks for which goal, with which slot flags and how many joints. It is
        // installed before the row's setup, which may replace or clear it again.
        asking.lot.world.slotRoute = [&asks](const sim::SimObject& zora, const sim::SimObject& goal,
                                             const slot::Entry& entry,
                                             const std::vector<std::optional<sim::ModelBone>>& joints) {
            asks.push_back(std::to_string(zora.id) + " to " + std::to_string(goal.id) + " flags " +
                           std::to_string(entry.routeFlags) + " joints " + std::to_string(joints.size()));
            sim::SlotRoute route;
            route.points = {{1.0f, 1.0f}, {1.2f, 1.3f}};
            return route;
        };
        // The step aside has to succeed first in every row, because the setups then take something
        // away from the destination it made.
        ASSERT_TRUE(asking.lot.execution().stepAside(asking.s, asking.walk, asking.b));
        const sim::SimObject& destination = *asking.lot.world.find(asking.walk.asideDestination);
        // Built before the setup runs: two rows drop the destination or its slot, after which the
        // flags could no longer be read.
        const std::string expected = std::to_string(asking.s.id) + " to " + std::to_string(destination.id) + " flags " +
                                     std::to_string(destination.ownRoutingSlot->routeFlags) + " joints 0";
        row.setup(asking);
        const std::optional<sim::SlotRoute> route = asking.lot.execution().stepAsideRoute(asking.s, asking.walk);
        EXPECT_EQ(route.has_value(), row.routed);
        if (row.routed) {
            EXPECT_EQ(route->points.size(), 2u);
            // The service is asked exactly once, for the destination's own slot and with an empty
            // joint list.
            EXPECT_EQ(asks, std::vector<std::string>{expected});
        }
    }
}

} // namespace
} // namespace wrn::test
