/*
 * Queues want refills, drives them with stepWants or finishWantRefill, and checks what is waiting,
 * what is under way and what ends up in the lists. A request waits in wantsState.waitingRefills;
 * stepWants starts one and carries it on by one stage a call, with its work held in
 * wantsState.refill. A finished refill stays there until the next call lets it go, and a new one
 * starts on the call after that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/sim_globals.h"

#include "want_refill_fixture.h"

namespace wrn::test {
namespace {

constexpr std::uint32_t kChat = 0x2001;
constexpr std::uint32_t kRest = 0x2002;

// Neighbors 1 to 3 and one tree whose visible root, want 0x2001, the Zora has never fulfilled.
class WantQueue : public WantsTest {
protected:
    WantQueue() {
        hood.neighbor(2, 0x7A000302, personDataOf(231));
        hood.neighbor(3, 0x7A000303, personDataOf(231));
        define(kChat);
        wantTree(1, node(kChat));
    }
};

// Modes 3, 1 and 2 in turn leave 1. Lowering the waiting request to mode 1 does not save the
// lists, because the first request was of mode 3.
TEST_F(WantQueue, neighborZeroIsIgnoredAndASecondRequestKeepsTheSmallerMode) {
    enter();
    sim::queueWantRefill(world, 0, 1);
    EXPECT_TRUE(world.wantsState.waitingRefills.empty());
    sim::queueWantRefill(world, 1, 3);
    sim::queueWantRefill(world, 1, 1);
    sim::queueWantRefill(world, 1, 2);
    EXPECT_EQ(world.wantsState.waitingRefills, (std::map<std::int16_t, std::int32_t>{{1, 1}}));
    EXPECT_TRUE(world.wantsState.savedLists.empty()) << "only a first request of mode 0 or 1 keeps the lists";
}

// Queueing copies the lists with their stamps and does not reset them, unlike saveWantsForRefill.
// The copy has the padded length: one stored fear becomes three slots.
TEST_F(WantQueue, modesZeroAndOneKeepTheListsAsTheyAre) {
    hood.saved.neighborWants[1] = {want(kChat, {9, 40, 7})};
    hood.saved.neighborFears[2] = {want(kRest, {8})};
    enter();
    sim::queueWantRefill(world, 1, 0);
    sim::queueWantRefill(world, 2, 1);
    sim::queueWantRefill(world, 3, 2);
    ASSERT_EQ(world.wantsState.savedLists.size(), 2u);
    EXPECT_EQ(world.wantsState.savedLists.at(1).first, world.neighborWants(1));
    EXPECT_EQ(world.wantsState.savedLists.at(1).first[0].numbers, (std::vector<std::uint32_t>{9, 40, 7}));
    EXPECT_EQ(world.wantsState.savedLists.at(2).second, world.neighborFears(2));
    EXPECT_EQ(world.wantsState.savedLists.at(2).second.size(), 3u);
}

// The copy has to come first: unstamping puts 0 in the first number, and the saved lists must
// still hold 9 and 5. A want without numbers stays without them.
TEST_F(WantQueue, savingForARefillCopiesThenUnstampsTheLists) {
    hood.saved.neighborWants[1] = {want(kChat, {9, 40, 7}), want(kRest)};
    hood.saved.neighborFears[1] = {want(kRest, {5})};
    enter();
    sim::saveWantsForRefill(world, 1);
    const sim::WantsState::Lists& saved = world.wantsState.savedLists.at(1);
    EXPECT_EQ(saved.first[0].numbers, (std::vector<std::uint32_t>{9, 40, 7}));
    EXPECT_EQ(saved.second[0].numbers, std::vector<std::uint32_t>{5});
    EXPECT_EQ(world.neighborWants(1)[0].numbers, (std::vector<std::uint32_t>{0, 40, 7}));
    EXPECT_TRUE(world.neighborWants(1)[1].numbers.empty());
    EXPECT_EQ(world.neighborFears(1)[0].numbers, std::vector<std::uint32_t>{0});
}

// The request counts as waiting until its stage reaches 3, on the fourth call. The fifth only lets
// the finished refill go, so neighbor 2 starts on the sixth. Each call moves the clock by 2, so
// seven calls give 14.
TEST_F(WantQueue, aRefillTakesFiveCallsAndTheNextStartsOnTheFollowingTick) {
    enter();
    sim::queueWantRefill(world, 1, 3);
    sim::queueWantRefill(world, 2, 3);
    std::vector<std::string> seen;
    for (int tick = 0; tick < 7; ++tick) {
        sim::stepWants(context());
        const sim::RefillWork* now = work();
        seen.push_back(now ? std::to_string(now->neighbor) + ":" + std::to_string(now->stage) : "-");
        seen.back() += sim::wantRefillWaiting(world, 1) ? " waits" : "";
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:0 waits", "1:1 waits", "1:2 waits", "1:3", "-", "2:0", "2:1"}));
    EXPECT_EQ(world.neighborWants(1)[0].instance, kChat) << "placed by the fourth call";
    EXPECT_EQ(world.wantsState.wantClock, 14);
}

TEST_F(WantQueue, aNewRefillTakesTheCallersNeighborElseTheSelectedZorasElseTheSmallest) {
    // The object carries neighbor 3's GUID, so selecting it puts 3 ahead of the smaller 1.
    const sim::ObjectType& person = addType(0x7A000303, 0, {}, true);
    sim::SimObject& selected = make(person);
    enter();
    for (std::int16_t id : {1, 2, 3})
        sim::queueWantRefill(world, id, 3);

    sim::finishWantRefill(context(), 2);
    EXPECT_EQ(world.wantsState.waitingRefills, (std::map<std::int16_t, std::int32_t>{{1, 3}, {3, 3}}));
    ASSERT_NE(work(), nullptr);
    EXPECT_EQ(work()->stage, sim::RefillWork::kDone) << "done; the next call lets it go";
    EXPECT_EQ(world.neighborWants(2)[0].instance, kChat);

    vm.globals[sim::global::kSelectedZora] = selected.id;
    // The first step lets the finished refill go, and the second starts the next one.
    steps(2);
    ASSERT_NE(work(), nullptr);
    EXPECT_EQ(work()->neighbor, 3);
    EXPECT_EQ(work()->refill.zora, &selected) << "the Zora's object on the lot";

    sim::finishWantRefill(context(), 3);
    vm.globals[sim::global::kSelectedZora] = 0;
    steps(2);
    ASSERT_NE(work(), nullptr);
    EXPECT_EQ(work()->neighbor, 1);
    EXPECT_EQ(work()->refill.zora, nullptr);
}

TEST_F(WantQueue, anUnknownNeighborOrAWorldWithoutWantsDropsTheRequestSilently) {
    enter();
    testing::internal::CaptureStderr();
    sim::queueWantRefill(world, 9, 3);
    sim::stepWants(context());
    EXPECT_TRUE(world.wantsState.waitingRefills.empty());
    EXPECT_EQ(work(), nullptr);

    // Cleared before enter(), which is what passes the fixture's trees and definitions to the
    // World.
    trees = nullptr;
    enter();
    sim::queueWantRefill(world, 1, 3);
    sim::stepWants(context());
    EXPECT_TRUE(world.wantsState.waitingRefills.empty());
    EXPECT_EQ(work(), nullptr);
    EXPECT_EQ(world.wantsState.histories.count(1), 1u) << "the history is made first";

    trees = std::make_shared<std::vector<want_trees::Tree>>();
    definitions = nullptr;
    enter();
    sim::queueWantRefill(world, 1, 3);
    sim::stepWants(context());
    EXPECT_EQ(work(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(WantQueue, aStartingRefillBringsTheHistoryForwardByTheClock) {
    savedHistory(500, {});
    enter();
    // Made while the clock is 0, so that stampedAt is 0. The step moves the clock from 30 to 32
    // and so the total from 500 to 532. If the step itself loaded the history, stampedAt would
    // start at the current clock and no time would be added.
    sim::wantHistory(world, 1);
    world.wantsState.wantClock = 30;
    sim::queueWantRefill(world, 1, 3);
    sim::stepWants(context());
    ASSERT_NE(work(), nullptr);
    EXPECT_EQ(work()->refill.startTotal, 532);
    EXPECT_EQ(world.wantsState.histories.at(1).stampedAt, 32);
    world.wantsState.histories.at(1).stampedAt = 40; // a clock behind the history never takes time away
    sim::stepWants(context());
    sim::stepWants(context());
    EXPECT_EQ(work()->refill.scoringTotal, 532);
}

// Neighbor 2 has started, so it runs to its end before 1 does. 3 is only waiting and is left
// alone, both here and when 2 is asked for afterwards.
TEST_F(WantQueue, finishingRunsTheRefillUnderWayFirstAndLeavesOthersWaiting) {
    enter();
    sim::queueWantRefill(world, 2, 3);
    sim::stepWants(context());
    sim::queueWantRefill(world, 1, 3);
    sim::queueWantRefill(world, 3, 3);
    sim::finishWantRefill(context(), 1);
    EXPECT_FALSE(sim::wantRefillWaiting(world, 1));
    EXPECT_EQ(world.neighborWants(2)[0].instance, kChat);
    EXPECT_EQ(world.neighborWants(1)[0].instance, kChat);
    EXPECT_EQ(world.wantsState.waitingRefills, (std::map<std::int16_t, std::int32_t>{{3, 3}}));
    sim::finishWantRefill(context(), 2);
    EXPECT_TRUE(sim::wantRefillWaiting(world, 3)) << "nothing to finish for 2: 3 is not started";
}

// Neighbor 1 is covered through its history and 2 through its object on the lot, for which a
// history is made. 3 has neither, so its refill stays queued and it gets no history.
TEST_F(WantQueue, preparingASaveFinishesRefillsAndGivesEveryZoraAHistory) {
    const sim::ObjectType& person = addType(0x7A000302, 0, {}, true);
    make(person);
    enter();
    sim::wantHistory(world, 1);
    sim::queueWantRefill(world, 1, 3);
    sim::queueWantRefill(world, 3, 3);
    sim::prepareWantsForSave(context());
    EXPECT_FALSE(sim::wantRefillWaiting(world, 1));
    EXPECT_EQ(world.neighborWants(1)[0].instance, kChat);
    EXPECT_EQ(world.wantsState.histories.size(), 2u) << "1 with its history, 2 on the lot";
    EXPECT_EQ(world.wantsState.histories.at(2).groups.at(sim::kAnchorWant).size(), 1u);
    EXPECT_TRUE(sim::wantRefillWaiting(world, 3)) << "neither on the lot nor with a history";
}

} // namespace
} // namespace wrn::test
