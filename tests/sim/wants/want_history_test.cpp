/*
 * Loads a Zora's want history from saved data and checks how it is stamped and trimmed, along with
 * the want places and lists kept for a neighbor. A history test fills hood.saved, calls enter() to
 * hand the neighborhood to the World, and then asks for the history, which is made on that first
 * request. Changes to world.wantsState come after enter(), because entering clears that state. Two
 * numbers carry the time: lastStamp, the history's total, and stampedAt, the clock value the total
 * was last brought up to.
 */
#include "sim/wants/want_history.h"

#include "sim/core/world.h"
#include "support/neighborhood_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::NeighborhoodBuilder;

constexpr std::int16_t kZora = 4;
constexpr std::uint32_t kFun = 0x1001;  // a want with a definition
constexpr std::uint32_t kGone = 0x1002; // a want whose definition is gone

// The want's id goes into instance, while id holds the neighbor. The first of numbers is the
// stamp; 0 there, or no numbers at all, means not stamped yet.
swaf::Want entry(std::uint32_t id, std::vector<std::uint32_t> numbers, std::uint8_t flags = 0) {
    swaf::Want want;
    want.id = kZora;
    want.instance = id;
    want.numbers = std::move(numbers);
    want.closingByte = flags;
    return want;
}

class WantHistoryTest : public ::testing::Test {
protected:
    // kGone gets no definition, so its saved group is emptied on loading. The anchor needs one:
    // without it a saved anchor is emptied too, and the new anchor raises the total by 1.
    WantHistoryTest() {
        auto definitions = std::make_shared<content::WantDefinitions>();
        definitions->definitions[kFun].id = kFun;
        definitions->definitions[kAnchorWant].id = kAnchorWant;
        world.wantDefinitions = definitions;
        hood.neighbor(kZora, 0x7A000401);
    }

    void enter() { world.setNeighborhood(hood.share()); }

    NeighborhoodBuilder hood;
    World world;
};

TEST_F(WantHistoryTest, aNeighborWithoutASavedHistoryGetsOneAnchorAtTotalOne) {
    enter();
    WantHistory& history = wantHistory(world, kZora);
    EXPECT_EQ(history.lastStamp, 1);
    ASSERT_EQ(history.groups.size(), 1u);
    const std::vector<swaf::Want>& anchors = history.groups.at(kAnchorWant);
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors[0].instance, kAnchorWant);
    EXPECT_EQ(anchors[0].version, 10u);
    EXPECT_EQ(anchors[0].id, kZora);
    EXPECT_EQ(anchors[0].argumentType, 0);
    EXPECT_EQ(anchors[0].numbers, (std::vector<std::uint32_t>{1, 0, 0}));
    EXPECT_EQ(&wantHistory(world, kZora), &history) << "made once";
    EXPECT_EQ(history.lastStamp, 1);
}

// With a usable saved anchor, loading adds nothing to the total: it stays 500 although the clock
// stands at 40. stampedAt takes the clock's value, so later time is counted from 40 on.
TEST_F(WantHistoryTest, savedGroupsWithoutADefinitionAreEmptiedNotRemoved) {
    WantHistory saved;
    saved.lastStamp = 500;
    saved.groups[kFun] = {entry(kFun, {300, 0, 0})};
    saved.groups[kGone] = {entry(kGone, {200, 0, 0})};
    saved.groups[kAnchorWant] = {entry(kAnchorWant, {100, 0, 0})};
    hood.saved.wantHistories[kZora] = saved;
    enter();
    world.wantsState.wantClock = 40;
    const WantHistory& history = wantHistory(world, kZora);
    EXPECT_EQ(history.lastStamp, 500) << "an anchor is there: no time added";
    EXPECT_EQ(history.stampedAt, 40);
    EXPECT_EQ(history.groups.at(kFun).size(), 1u);
    ASSERT_EQ(history.groups.count(kGone), 1u);
    EXPECT_TRUE(history.groups.at(kGone).empty());
    EXPECT_EQ(history.groups.at(kAnchorWant).size(), 1u);
}

// Flag 0x10 in closingByte stops the anchor from counting, so a second one is appended with stamp
// 500 + 1 = 501. The ignored entry stays at index 0.
TEST_F(WantHistoryTest, anIgnoredAnchorGetsANewOne) {
    WantHistory saved;
    saved.lastStamp = 500;
    saved.groups[kAnchorWant] = {entry(kAnchorWant, {100, 0, 0}, 0x10)};
    hood.saved.wantHistories[kZora] = saved;
    enter();
    const WantHistory& history = wantHistory(world, kZora);
    EXPECT_EQ(history.lastStamp, 501);
    ASSERT_EQ(history.groups.at(kAnchorWant).size(), 2u);
    EXPECT_EQ(history.groups.at(kAnchorWant)[1].numbers, (std::vector<std::uint32_t>{501, 0, 0}));
}

// The saved anchor is emptied like the other groups and so does not count as present. The group
// therefore ends with one entry, stamped 501, and not with two.
TEST_F(WantHistoryTest, withoutDefinitionsEveryGroupIsEmptiedAndTheAnchorMadeAgain) {
    WantHistory saved;
    saved.lastStamp = 500;
    saved.groups[kFun] = {entry(kFun, {300, 0, 0})};
    saved.groups[kAnchorWant] = {entry(kAnchorWant, {100, 0, 0})};
    hood.saved.wantHistories[kZora] = saved;
    world.wantDefinitions = nullptr;
    enter();
    const WantHistory& history = wantHistory(world, kZora);
    EXPECT_TRUE(history.groups.at(kFun).empty());
    EXPECT_EQ(history.lastStamp, 501);
    ASSERT_EQ(history.groups.at(kAnchorWant).size(), 1u);
    EXPECT_EQ(history.groups.at(kAnchorWant)[0].numbers, (std::vector<std::uint32_t>{501, 0, 0}));
}

// An unstamped want moves the total on by the clock ticks since stampedAt, but by at least 1, and
// takes the result as its stamp. The anchor leaves the total at 1; with the clock unmoved the two
// wants get 2 and 3, and ten ticks later the next gets 3 + 10 = 13.
TEST_F(WantHistoryTest, addingStampsWantsWithTheHistorysTime) {
    enter();
    addWantHistory(world, kZora, entry(kFun, {}));
    addWantHistory(world, kZora, entry(kFun, {0, 30, 4}));
    const WantHistory& history = wantHistory(world, kZora);
    ASSERT_EQ(history.groups.at(kFun).size(), 2u);
    EXPECT_EQ(history.groups.at(kFun)[0].numbers, std::vector<std::uint32_t>{2}) << "no values: one, stamped";
    EXPECT_EQ(history.groups.at(kFun)[1].numbers, (std::vector<std::uint32_t>{3, 30, 4})) << "the same tick: +2";

    world.wantsState.wantClock += 10;
    addWantHistory(world, kZora, entry(kFun, {0}));
    EXPECT_EQ(history.groups.at(kFun)[2].numbers.front(), 13u) << "the clock moved on by 10";
    EXPECT_EQ(history.stampedAt, 10);
}

// A want that brings its own stamp keeps it, and the total becomes the larger of the two: 300 and
// 5000 give 5000, then 5000 and 40 stay 5000.
TEST_F(WantHistoryTest, aStampedWantRaisesTheTotalAndLeavesLast) {
    WantHistory saved;
    saved.lastStamp = 300;
    saved.groups[kAnchorWant] = {entry(kAnchorWant, {1, 0, 0})};
    hood.saved.wantHistories[kZora] = saved;
    enter();
    WantHistory& history = wantHistory(world, kZora);
    history.stampedAt = 7;
    addWantHistory(world, kZora, entry(kFun, {5000, 1, 1}));
    EXPECT_EQ(history.lastStamp, 5000);
    EXPECT_EQ(history.stampedAt, 7);
    addWantHistory(world, kZora, entry(kFun, {40}));
    EXPECT_EQ(history.lastStamp, 5000) << "an older stamp lowers nothing";
    EXPECT_EQ(history.groups.at(kFun).back().numbers.front(), 40u);
}

// Trimming takes the oldest entry of the group being added to, not of the whole history. The first
// add finds that group empty and drops nothing; the second drops stamp 1 and the third stamp 2.
// Two drops give one warning.
TEST_F(WantHistoryTest, pastTheLimitTheGroupsOldestEntryGoesOnceWarned) {
    enter();
    WantHistory& history = wantHistory(world, kZora);
    history.groups[kGone].assign(kMostHistoryEntries, entry(kGone, {9}));
    addWantHistory(world, kZora, entry(kFun, {1})); // 20000 entries with the anchor, the group was empty
    EXPECT_EQ(history.groups.at(kFun).size(), 1u);

    testing::internal::CaptureStderr();
    addWantHistory(world, kZora, entry(kFun, {2}));
    addWantHistory(world, kZora, entry(kFun, {3}));
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "wants: a Zora's history is past its limit and drops its oldest records";
    const std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    ASSERT_EQ(history.groups.at(kFun).size(), 1u);
    EXPECT_EQ(history.groups.at(kFun)[0].numbers.front(), 3u);
    EXPECT_EQ(history.groups.at(kGone).size(), kMostHistoryEntries) << "other groups keep theirs";
}

// A fear's place is stored under its slot plus 1000, so want slot 2 and fear slot 2 share one map
// as keys 2 and 1002. Forgetting an absent slot or neighbor changes nothing.
TEST_F(WantHistoryTest, forgettingAPlaceTakesTheFearsOwnKey) {
    enter();
    world.wantsState.wantPlaces[kZora] = {{2, {7, 1}}, {1002, {8, 2}}};
    forgetWantPlace(world, kZora, 2, true);
    EXPECT_EQ(world.wantsState.wantPlaces[kZora], (WantPlaces{{2, {7, 1}}}));
    forgetWantPlace(world, kZora, 2, false);
    forgetWantPlace(world, kZora, 5, false);
    EXPECT_TRUE(world.wantsState.wantPlaces[kZora].empty());
    forgetWantPlace(world, 9, 0, false);
    // count() is needed here, because operator[] would itself create the entry being checked for.
    EXPECT_EQ(world.wantsState.wantPlaces.count(9), 0u) << "nothing is made";
}

TEST_F(WantHistoryTest, wantsNowCopiesTheWorldsListElseTheStoredOneAndMakesNone) {
    hood.saved.neighborWants[kZora] = {entry(kFun, {1})};
    hood.saved.neighborFears[kZora] = {entry(kGone, {2}), entry(kGone, {3})};
    EXPECT_TRUE(world.wantsNow(kZora, false).empty()) << "no neighborhood";
    enter();
    EXPECT_EQ(world.wantsNow(kZora, false), hood.saved.neighborWants[kZora]);
    EXPECT_EQ(world.wantsNow(kZora, true), hood.saved.neighborFears[kZora]);
    EXPECT_TRUE(world.wantsNow(9, false).empty());
    EXPECT_TRUE(world.wantsById.empty());
    EXPECT_TRUE(world.fearsById.empty());
    // Unlike wantsNow, neighborWants creates the World's own list, padded to four slots. From then
    // on wantsNow returns that list, so the edit to 77 shows in place of the stored stamp 1.
    world.neighborWants(kZora)[0].numbers = {77};
    EXPECT_EQ(world.wantsNow(kZora, false).size(), 4u) << "the World's padded list";
    EXPECT_EQ(world.wantsNow(kZora, false)[0].numbers, std::vector<std::uint32_t>{77});
}

TEST_F(WantHistoryTest, aNewNeighborhoodStartsTheWantsAfresh) {
    enter();
    wantHistory(world, kZora);
    world.wantsState.wantClock = 12;
    world.wantsState.waitingRefills[kZora] = 1;
    enter();
    EXPECT_TRUE(world.wantsState.histories.empty());
    EXPECT_TRUE(world.wantsState.waitingRefills.empty());
    EXPECT_EQ(world.wantsState.wantClock, 0);
}

} // namespace
} // namespace wrn::sim
