/*
 * Checks the rebuilding of a person's interactions from saved state, at two levels.
 * restoredInteraction turns one saved slot into a queue entry or nothing, looking its target up in
 * the world. restoreQueue runs on the whole saved state and writes the person's running, continued
 * and queued interactions, their ids, the ids held by thread frames, the shown action and the
 * motive changes. The small builders make a blank and a real slot, and the tests change one part
 * of them and compare the result. Tables of cases hold captureless lambdas, so a failing row is
 * reported by its name.
 */
#include "sim/loading/saved_state.h"

#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;

// The code group given to object 9, so a test can tell a target that was found from the 0 of one
// that was not.
constexpr std::uint32_t kTargetGroup = 0x7F00BEEF;

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// The link value matters even in a blank slot: restoreQueue reads values5[3] of a blank running
// interaction as the person's interaction stamp.
xobj::SavedInteraction blankInteraction(std::int16_t firstLink = 0) {
    xobj::SavedInteraction saved;
    saved.otherObject = -1;
    saved.interaction = -1;
    saved.values5[3] = firstLink;
    return saved;
}

// Not blank: it names an action tree.
xobj::SavedInteraction realInteraction(std::int16_t target, std::string name = "go") {
    xobj::SavedInteraction saved;
    saved.target = target;
    saved.otherObject = 0;
    saved.interaction = 2;
    saved.tree = 0x1010;
    saved.priority = 50;
    saved.name = std::move(name);
    return saved;
}

// A link value of 7 does not make the slot count as real.
TEST(RestoredInteraction, aBlankSlotGivesNone) {
    World world;
    EXPECT_FALSE(restoredInteraction(blankInteraction(7), world));
}

// Each row starts from the same real slot, so a result can differ only through the change made in
// that row.
TEST(RestoredInteraction, turnsEachSavedFieldIntoItsQueueField) {
    World world;
    // Object 9 is the one object in this world. The default target 3 and the "gone target" 10 are
    // therefore both absent, and an absent target keeps its number but gets code group 0.
    world.restore(9, kTargetGroup, definitionOf({}));
    struct Case {
        const char* name;
        void (*change)(xobj::SavedInteraction&);
        bool (*holds)(const QueuedInteraction&);
    };
    // Priorities are clamped to 16 bits, so 40000 becomes 32767 and -40000 becomes -32768. A
    // negative index such as -5 becomes index 0 with negativeIndex set, which keeps it distinct
    // from a genuine 0. An icon object of -1 likewise becomes 0 with iconMissing set. The id is
    // still 0 here because numbering is done by restoreQueue.
    const std::vector<Case> cases = {
        {"priority above", [](auto& s) { s.priority = 40000; }, [](const auto& q) { return q.priority == 32767; }},
        {"priority below", [](auto& s) { s.priority = -40000; }, [](const auto& q) { return q.priority == -32768; }},
        {"priority within", [](auto& s) { s.priority = -12; }, [](const auto& q) { return q.priority == -12; }},
        {"negative index", [](auto& s) { s.interaction = -5; },
         [](const auto& q) { return q.index == 0 && q.negativeIndex; }},
        {"index", [](auto& s) { s.interaction = 6; }, [](const auto& q) { return q.index == 6 && !q.negativeIndex; }},
        {"no icon object", [](auto& s) { s.otherObject = -1; },
         [](const auto& q) { return q.iconObject == 0 && q.iconKind == 0 && q.iconMissing; }},
        {"icon object", [](auto& s) { s.otherObject = 12; },
         [](const auto& q) { return q.iconObject == 12 && q.iconKind == 12 && !q.iconMissing; }},
        {"pusher", [](auto&) {}, [](const auto& q) { return q.pusher == -1 && q.id == 0; }},
        {"carried flag", [](auto& s) { s.flags = 0x400; }, [](const auto& q) { return q.carriedFlag && !q.savedFlag; }},
        {"saved flag", [](auto& s) { s.flags = 0x100; }, [](const auto& q) { return q.savedFlag && !q.carriedFlag; }},
        {"other flag bits", [](auto& s) { s.flags = ~0x500u; },
         [](const auto& q) { return !q.savedFlag && !q.carriedFlag; }},
        {"sub mark", [](auto& s) { s.values5[2] = static_cast<std::int16_t>(0x8000); },
         [](const auto& q) { return q.sub; }},
        {"no sub mark", [](auto&) {}, [](const auto& q) { return !q.sub; }},
        {"link", [](auto& s) { s.values5[3] = 21, s.values5[4] = -4; },
         [](const auto& q) {
             // The first saved link value fills both outer places: 21 and -4 give {21, -4, 21}.
             return q.link.values == std::array<std::int16_t, 3>{21, -4, 21} && q.link.flag;
         }},
        {"live target", [](auto& s) { s.target = 9; },
         [](const auto& q) { return q.target == 9 && q.targetCodeGroup == kTargetGroup; }},
        {"gone target", [](auto& s) { s.target = 10; },
         [](const auto& q) { return q.target == 10 && q.targetCodeGroup == 0; }},
        {"icon data", [](auto& s) { s.word3 = 0x04030201, s.word4 = 0x08070605; },
         [](const auto& q) { return q.iconData == std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}; }},
        {"tree, arguments and name",
         [](auto& s) {
             // 0x9001 does not fit a positive 16-bit signed value, so it is stored as -28671 and
             // must come back as 0x9001, without sign extension.
             s.tree = static_cast<std::int16_t>(0x9001), s.arguments = {1, -2, 3, 4}, s.name = "Eat";
         },
         [](const auto& q) {
             return q.actionTree == 0x9001 && q.args == std::array<std::int16_t, 4>{1, -2, 3, 4} && q.name == "Eat";
         }},
    };
    for (const Case& c : cases) {
        xobj::SavedInteraction saved = realInteraction(3);
        c.change(saved);
        std::optional<QueuedInteraction> entry = restoredInteraction(saved, world);
        // Stops the test before an empty optional would be dereferenced on the next line.
        ASSERT_TRUE(entry) << c.name;
        EXPECT_TRUE(c.holds(*entry)) << c.name;
    }
}

// An object that once existed counts the same as one never restored: the entry is still made, but
// its group is 0.
TEST(RestoredInteraction, aRemovedTargetGivesNoCodeGroup) {
    World world;
    SimObject* target = world.restore(9, kTargetGroup, definitionOf({}));
    world.removeOne(*target);
    EXPECT_EQ(restoredInteraction(realInteraction(9), world)->targetCodeGroup, 0u);
}

// The world must be declared before zora, because members are initialized in declaration order and
// zora refers to an object that the world creates.
struct PersonStateFixture : ::testing::Test {
    World world;
    SimObject& zora = *world.restore(1, 0x7F001111, test::personDefinition());
    xobj::PersonState state;

    void SetUp() override {
        world.restore(9, kTargetGroup, definitionOf({}));
        // Starts each test with nothing running; tests that need a running interaction overwrite
        // this slot.
        state.interactionA = blankInteraction();
    }
};

// The second value of each run is the depth. Of 4, -1, 0 and 17 just the -1 is dropped, so zero is
// a valid depth and the order stays.
TEST_F(PersonStateFixture, keepsDepthsThatAreNotNegative) {
    state.runs = {{1, 4, false}, {2, -1, true}, {3, 0, false}, {4, 17, true}};
    restoreQueue(state, zora, world);
    EXPECT_EQ(zora.depthMarks, (std::vector<std::uint64_t>{4, 0, 17}));
}

TEST_F(PersonStateFixture, aBlankRunningInteractionGivesStateOneAndItsStamp) {
    state.interactionA = blankInteraction(321);
    restoreQueue(state, zora, world);
    EXPECT_EQ(zora.interactionState, 1);
    EXPECT_EQ(zora.interactionStamp, 321);
    EXPECT_FALSE(zora.running);
}

// The saved link value 321 must not reach the stamp here, since a real interaction uses that field
// for its own link. The earlier 55 stays.
TEST_F(PersonStateFixture, aRealRunningInteractionGivesStateTwoAndLeavesTheStamp) {
    zora.interactionStamp = 55;
    state.interactionA = realInteraction(9);
    state.interactionA.values5[3] = 321;
    restoreQueue(state, zora, world);
    EXPECT_EQ(zora.interactionState, 2);
    EXPECT_EQ(zora.interactionStamp, 55);
}

// Motives 0 and 15 are the outer accepted numbers, while 16 and -1 are dropped. A NaN rate or an
// infinite limit drops the whole entry and not just the bad value.
TEST_F(PersonStateFixture, keepsMotiveChangesOfKnownMotivesWithFiniteFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    state.entries = {
        {0, bitsOf(0.5f), bitsOf(80.0f)}, {16, bitsOf(1.0f), bitsOf(1.0f)}, {15, bitsOf(-2.0f), bitsOf(-50.0f)},
        {3, bitsOf(nan), bitsOf(1.0f)},   {4, bitsOf(1.0f), bitsOf(inf)},   {-1, bitsOf(1.0f), bitsOf(1.0f)},
    };
    restoreQueue(state, zora, world);
    ASSERT_EQ(zora.motiveChanges.size(), 2u);
    EXPECT_EQ(zora.motiveChanges[0].motive, 0);
    EXPECT_EQ(zora.motiveChanges[0].perTick, 0.5f);
    EXPECT_EQ(zora.motiveChanges[0].limit, 80.0f);
    EXPECT_EQ(zora.motiveChanges[1].motive, 15);
    EXPECT_EQ(zora.motiveChanges[1].perTick, -2.0f);
    EXPECT_EQ(zora.motiveChanges[1].limit, -50.0f);
}

// Restoring appends to the changes already present and stops at 64 in total. With 60 in place,
// motives 0 to 3 fill places 60 to 63 and motives 4 to 9 are left out.
TEST_F(PersonStateFixture, keepsAtMostSixtyFourMotiveChanges) {
    zora.motiveChanges.resize(60);
    for (int i = 0; i < 10; ++i)
        state.entries.push_back({static_cast<std::int16_t>(i), bitsOf(static_cast<float>(i)), bitsOf(1.0f)});
    restoreQueue(state, zora, world);
    ASSERT_EQ(zora.motiveChanges.size(), 64u);
    EXPECT_EQ(zora.motiveChanges[63].motive, 3);
}

// Ids start at 1 and a blank slot uses none up, so "second" follows "first" with 3 and not 4. The
// target of "second" does not exist, which does not remove it from the queue.
TEST_F(PersonStateFixture, numbersRunningThenContinuedThenTheQueueSkippingBlankSlots) {
    state.interactionA = realInteraction(9, "run");
    state.queueA = {realInteraction(9, "first"), blankInteraction(), realInteraction(3, "second")};
    restoreQueue(state, zora, world);

    ASSERT_TRUE(zora.running);
    EXPECT_EQ(zora.running->id, 1u);
    EXPECT_FALSE(zora.continued);
    ASSERT_EQ(zora.queue.size(), 2u);
    EXPECT_EQ(zora.queue[0].name, "first");
    EXPECT_EQ(zora.queue[0].id, 2u);
    EXPECT_EQ(zora.queue[1].name, "second");
    EXPECT_EQ(zora.queue[1].id, 3u);
    EXPECT_FALSE(zora.queue[0].sub || zora.queue[1].sub);
    // The count includes the running interaction as well as the two queued ones.
    EXPECT_EQ(zora.queuedCount, 3);
}

// Entries of queueB go behind those of queueA in the same queue and are marked as sub, although
// their saved slots carry no sub mark. The count of 5 covers running, continued and all three
// queued entries.
TEST_F(PersonStateFixture, theContinuedInteractionAndTheSecondListAreNumberedInTurn) {
    state.interactionA = realInteraction(9, "run");
    state.extraInteraction = realInteraction(9, "continued");
    state.queueA = {realInteraction(9, "queued")};
    state.queueB = {realInteraction(9, "sub one"), realInteraction(9, "sub two")};
    restoreQueue(state, zora, world);

    ASSERT_TRUE(zora.continued);
    EXPECT_EQ(zora.running->id, 1u);
    EXPECT_EQ(zora.continued->id, 2u);
    ASSERT_EQ(zora.queue.size(), 3u);
    EXPECT_EQ(zora.queue[0].id, 3u);
    EXPECT_FALSE(zora.queue[0].sub);
    EXPECT_EQ(zora.queue[1].id, 4u);
    EXPECT_TRUE(zora.queue[1].sub);
    EXPECT_EQ(zora.queue[2].name, "sub two");
    EXPECT_TRUE(zora.queue[2].sub);
    EXPECT_EQ(zora.queuedCount, 5);
}

// falseCountsTrue selects whose id a holding frame takes: the running interaction's when false,
// the continued one's when true. If the selected one is absent the id becomes 0, so no old id
// survives.
TEST_F(PersonStateFixture, framesThatHoldAnInteractionTakeItsId) {
    struct Case {
        const char* name;
        bool continued;
        bool falseCountsTrue;
        std::uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"running", false, false, 1},
        {"no continued one", false, true, 0},
        {"continued", true, true, 2},
        {"running beside a continued one", true, false, 1},
    };
    for (const Case& c : cases) {
        // This world and person hide the fixture's, so each case starts with fresh frames and no
        // restored queue.
        World world;
        world.restore(9, kTargetGroup, definitionOf({}));
        SimObject& zora = *world.restore(1, 0x7F001111, test::personDefinition());
        // A frame that holds no interaction must keep its 77, whatever is restored.
        Frame plain;
        plain.interactionId = 77;
        Frame holding;
        holding.holdsInteraction = true;
        holding.falseCountsTrue = c.falseCountsTrue;
        holding.interactionId = 77;
        zora.thread.frames = {plain, holding};
        xobj::PersonState state;
        state.interactionA = realInteraction(9);
        if (c.continued) state.extraInteraction = realInteraction(9);
        restoreQueue(state, zora, world);
        EXPECT_EQ(zora.thread.frames[0].interactionId, 77u) << c.name;
        EXPECT_EQ(zora.thread.frames[1].interactionId, c.expected) << c.name;
    }
}

// A blank running slot never gets an id, so the saved 5 is replaced by 0.
TEST_F(PersonStateFixture, aFrameHoldingAnInteractionOfABlankSlotTakesZero) {
    Frame holding;
    holding.holdsInteraction = true;
    holding.interactionId = 5;
    zora.thread.frames = {holding};
    restoreQueue(state, zora, world);
    EXPECT_EQ(zora.thread.frames[0].interactionId, 0u);
}

// The target and the icon can come from different interactions. In the last case the continued one
// supplies target 3, while text, icon kind 12 and icon words still come from the running one.
TEST_F(PersonStateFixture, showsTheRunningInteractionsTargetNameAndIcon) {
    struct Case {
        const char* name;
        std::int16_t icon;           // the saved icon object
        bool continued;              // a continued one with target 3 and no icon object
        std::int16_t expectedTarget; // interactionTarget
        std::int16_t expectedKind;   // the action icon's kind
    };
    // An icon object of 0 falls back to the target 9 for both values. With -1 the target still
    // falls back to 9, but the icon kind is 0.
    const std::vector<Case> cases = {
        {"icon object", 12, false, 12, 12},
        {"no icon object", 0, false, 9, 9},
        {"icon object missing", -1, false, 9, 0},
        {"continued one first", 12, true, 3, 12},
    };
    for (const Case& c : cases) {
        World world;
        world.restore(9, kTargetGroup, definitionOf({}));
        SimObject& zora = *world.restore(1, 0x7F001111, test::personDefinition());
        xobj::PersonState state;
        state.interactionA = realInteraction(9, "Watch TV");
        state.interactionA.otherObject = c.icon;
        state.interactionA.word3 = 0xAABBCCDD;
        state.interactionA.word4 = 0x11223344;
        if (c.continued) state.extraInteraction = realInteraction(3);
        restoreQueue(state, zora, world);
        EXPECT_EQ(zora.interactionTarget, c.expectedTarget) << c.name;
        EXPECT_EQ(zora.actionText, "Watch TV") << c.name;
        EXPECT_EQ(zora.actionIcon.object, c.expectedKind) << c.name;
        EXPECT_EQ(zora.actionIcon.guid, 0xAABBCCDDu) << c.name;
        EXPECT_EQ(zora.actionIcon.value, 0x11223344u) << c.name;
    }
}

// Restoring must not clear the text or target when there is no interaction to take them from.
TEST_F(PersonStateFixture, withNothingRunningTheShownActionStays) {
    zora.actionText = "before";
    zora.interactionTarget = 4;
    restoreQueue(state, zora, world);
    EXPECT_EQ(zora.actionText, "before");
    EXPECT_EQ(zora.interactionTarget, 4);
}

// Both words are unpacked lowest byte first, wordE before wordF, so 0x04030201 gives 1, 2, 3, 4.
TEST_F(PersonStateFixture, keepsTheTrailingPair) {
    state.wordE = 0x04030201;
    state.wordF = 0x08070605;
    restoreQueue(state, zora, world);
    EXPECT_EQ(zora.interactionExtra, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
} // namespace wrn::sim
