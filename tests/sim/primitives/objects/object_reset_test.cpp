/*
 * Checks how an object is put back to its starting state: the main tree restarted, the object data
 * refilled from the type's definition words, and the last step for single-tile objects. The tests
 * give a type numbered words, fill an object with other values, make the call and compare field by
 * field. Since word i holds 1000 + i, an expected 1049 in data 58 reads as a copy of word 49. The
 * final test makes the calls through the installed hooks instead.
 */
#include "sim/primitives/objects/object_reset.h"

#include "formats/objects/object_type_table.h"
#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kOwnGroup = 0x7F000010;
constexpr std::uint32_t kSemiGroup = 0x7F000020;
constexpr std::int16_t kObjectId = 37;

bhav::Behavior tree(std::uint8_t arguments, std::uint8_t locals) {
    bhav::Behavior behavior;
    behavior.argumentCount = arguments;
    behavior.localCount = locals;
    behavior.instructions.push_back(bhav::Instruction{2, 0, 0, 0, {}});
    return behavior;
}

// Definition word i holds 1000 + i, so every copied word shows where it came from; words 10 and 12 are 0.
ObjectType numberedType(std::size_t wordCount = 110) {
    ObjectType type;
    type.group = kOwnGroup;
    type.instance = 0x80;
    for (std::size_t i = 0; i < wordCount; ++i)
        type.definition.words.push_back(static_cast<std::uint16_t>(1000 + i));
    // The size check matters for short definitions: with 11 words, word 10 is cleared and word 12
    // is skipped instead of being written past the end of the vector.
    for (std::size_t cleared : {kMultiTileWord, std::size_t{12}})
        if (cleared < wordCount) type.definition.words[cleared] = 0;
    return type;
}

// Gives the thread, depth marks and interaction stamp values other than empty, false or 0, so a
// restart that leaves one of them alone shows up in the expectations.
SimObject runningObject() {
    SimObject object;
    object.id = kObjectId;
    object.thread.frames.resize(3);
    object.depthMarks = {1, 2};
    object.thread.branchPending = true;
    object.thread.waitTicks = 5;
    object.interactionStamp = 9;
    return object;
}

struct RestartCase {
    const char* name;
    // None registers no list at all for the type, which is a different case from a list too short
    // to have an entry 1. In the pushed cases the second number of entry 1 is the id of the main
    // tree.
    std::optional<std::vector<objf::Function>> functions;
    std::optional<std::uint32_t> treeGroup; // where tree `main` lies; none when it is missing
    std::uint16_t main;
    std::uint8_t arguments;
    std::uint8_t locals;
    bool pushed;
};

TEST(RestartMain, emptiesTheThreadAndPushesTheMainTreeAtItsStart) {
    // The id decides which group is searched: 4101 is found in the type's own group, 300 in the
    // global group and 8200 in the semi-global one. So tree 300 registered in the own group is not
    // found and nothing is pushed. Even then the old frames are gone.
    for (const RestartCase& c : {
             RestartCase{"an own tree", {{{0, 4100}, {0, 4101}}}, kOwnGroup, 4101, 2, 3, true},
             RestartCase{"six arguments", {{{0, 0}, {0, 4101}}}, kOwnGroup, 4101, 6, 0, true},
             RestartCase{"a global tree", {{{0, 0}, {0, 300}, {0, 9}}}, kGlobalGroup, 300, 0, 1, true},
             RestartCase{"a semi-global tree", {{{0, 0}, {0, 8200}}}, kSemiGroup, 8200, 4, 2, true},
             RestartCase{"a global id asked in the own group", {{{0, 0}, {0, 300}}}, kOwnGroup, 300, 0, 0, false},
             RestartCase{"a one-entry list", {{{0, 4101}}}, kOwnGroup, 4101, 0, 0, false},
             RestartCase{"main is tree 0", {{{0, 4100}, {0, 0}}}, kOwnGroup, 0, 0, 0, false},
             RestartCase{"a missing tree", {{{0, 0}, {0, 4101}}}, std::nullopt, 4101, 0, 0, false},
             RestartCase{"no function list", std::nullopt, kOwnGroup, 4101, 0, 0, false},
         }) {
        SCOPED_TRACE(c.name);
        test::MemoryCodeSource code;
        code.semiGlobalGroups[kOwnGroup] = kSemiGroup;
        ObjectType type = numberedType();
        if (c.functions) code.functions[codeKey(type.group, type.instance)] = *c.functions;
        if (c.treeGroup) code.addBehavior(*c.treeGroup, c.main, tree(c.arguments, c.locals));
        SimObject object = runningObject();

        restartMain(object, type, code);

        EXPECT_TRUE(object.depthMarks.empty());
        EXPECT_FALSE(object.thread.branchPending);
        EXPECT_EQ(object.thread.waitTicks, 0);
        EXPECT_EQ(object.interactionStamp, 0);
        ASSERT_EQ(object.thread.frames.size(), c.pushed ? 1u : 0u);
        if (!c.pushed) continue;
        const Frame& frame = object.thread.frames.front();
        EXPECT_EQ(frame.tree, code.behavior(*c.treeGroup, c.main));
        // The frame keeps two groups: the one the tree was found in and the object's own. For tree
        // 300 they are kGlobalGroup and kOwnGroup.
        EXPECT_EQ(frame.group, *c.treeGroup);
        EXPECT_EQ(frame.codeGroup, kOwnGroup);
        EXPECT_EQ(frame.treeId, c.main);
        EXPECT_EQ(frame.node, 0);
        // Parameters are padded with zeros to at least four: 2 arguments give 4 entries, 6 give 6.
        // Locals get exactly their count.
        EXPECT_EQ(frame.params, std::vector<std::int16_t>(std::max<std::size_t>(c.arguments, 4), 0));
        EXPECT_EQ(frame.locals, std::vector<std::int16_t>(c.locals, 0));
        EXPECT_EQ(frame.stackObject, 0);
        EXPECT_EQ(frame.interactionObject, kObjectId);
    }
}

struct ResetCase {
    const char* name;
    bool placementSet;                   // definition word 12 not 0
    std::optional<std::uint16_t> partOf; // definition word 10
    bool leadKnown;                      // the code source knows the part's lead
    std::int16_t expectedData7;
};

constexpr std::uint32_t kLeadGuid = 0x0A0B0C0D;

TEST(ResetObject, setsObjectDataBackToTheDefinitionsStartingValues) {
    // Object data entries a reset leaves as they were, together with everything from 114 up. The
    // others become 0 or one of the values set below.
    const std::set<std::size_t> kept = {1, 2, 3, 19, 21, 24, 29, 41, 45, 46, 47, 55, 67, 79, 80, 81, 105, 106, 107};
    for (const ResetCase& c : {
             // Only a type that is a part and whose lead is known takes data 7 from the lead's
             // word 45, here 2045. With either condition unmet, its own word 45 gives 1045.
             ResetCase{"a single-tile object", false, std::nullopt, false, 1045},
             ResetCase{"word 12 set", true, std::nullopt, false, 1045},
             ResetCase{"a part whose lead is known", false, 3, true, 2045},
             ResetCase{"a part whose lead is unknown", false, 3, false, 1045},
             ResetCase{"a lead known for no part", false, std::nullopt, true, 1045},
         }) {
        SCOPED_TRACE(c.name);
        test::MemoryCodeSource code;
        ObjectType type = numberedType();
        if (c.placementSet) type.definition.words[12] = 1;
        if (c.partOf) type.definition.words[kMultiTileWord] = *c.partOf;
        ObjectType lead = numberedType();
        lead.definition.words[45] = 2045;
        lead.definition.words[kGuidLowWord] = kLeadGuid & 0xFFFF;
        lead.definition.words[kGuidHighWord] = kLeadGuid >> 16;
        code.addType(lead);
        if (c.leadKnown) code.masters[guidOf(type)] = kLeadGuid;
        code.functions[codeKey(type.group, type.instance)] = {{0, 0}, {0, 4101}};
        code.addBehavior(kOwnGroup, 4101, tree(0, 0));

        SimObject object = runningObject();
        // 7 is neither the cleared value nor one the reset writes, so entries left alone can be
        // told from entries set.
        object.objectData.fill(7);
        object.thread.temps.fill(7);
        object.tokenContext.fill(7);
        object.runsWhilePaused = true;

        resetObject(object, type, code);

        // Built in layers, in this order: zeros, then 7 for the kept entries, then the values the
        // reset writes.
        std::vector<std::int16_t> expected(object.objectData.size(), 0);
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (kept.count(i) || i >= 114) expected[i] = 7;
        expected[11] = kObjectId;
        expected[23] = 2;
        expected[57] = 255;
        for (std::size_t i : {72, 73, 74, 75})
            expected[i] = 255;
        expected[58] = 1049;
        expected[78] = 1013;
        expected[7] = c.expectedData7;
        // When word 12 is set, data 4, 5, 13 and 42 take words 6, 3, 5 and 4; otherwise the four
        // end at 0.
        if (c.placementSet) {
            expected[4] = 1006;
            expected[5] = 1003;
            expected[13] = 1005;
            expected[42] = 1004;
        }
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(object.objectData[i], expected[i]) << "object data " << i;
        EXPECT_EQ(object.thread.temps, (std::array<std::int16_t, 8>{}));
        EXPECT_EQ(object.tokenContext, (std::array<std::int16_t, 8>{}));
        // The main thread starts afresh, and data 60, cleared, no longer runs it while paused.
        ASSERT_EQ(object.thread.frames.size(), 1u);
        EXPECT_EQ(object.thread.frames.front().treeId, 4101);
        EXPECT_TRUE(object.depthMarks.empty());
        EXPECT_EQ(object.thread.waitTicks, 0);
        EXPECT_FALSE(object.runsWhilePaused);
    }
}

// Fourteen words end at word 13, so data 78 still gets 1013 while data 7 and 58, fed by words 45
// and 49, get 0. No function list is registered either, so the thread ends up empty.
TEST(ResetObject, readsWordsTheDefinitionIsTooShortToHoldAsZero) {
    test::MemoryCodeSource code;
    ObjectType type = numberedType(14);
    SimObject object = runningObject();
    object.objectData.fill(7);
    resetObject(object, type, code);
    EXPECT_EQ(object.objectData[7], 0);
    EXPECT_EQ(object.objectData[58], 0);
    EXPECT_EQ(object.objectData[78], 1013);
    EXPECT_TRUE(object.thread.frames.empty());
}

// Any value but 0 marks a part, the high bit included. Cutting the definition to 10 words drops
// word 10, which then counts as 0.
TEST(IsMultiTilePart, isWord10NotZero) {
    ObjectType type = numberedType(11);
    EXPECT_FALSE(isMultiTilePart(type));
    type.definition.words[kMultiTileWord] = 0x8001;
    EXPECT_TRUE(isMultiTilePart(type));
    type.definition.words.resize(10);
    EXPECT_FALSE(isMultiTilePart(type));
}

struct FinishCase {
    const char* name;
    std::uint16_t word106;
    std::uint16_t word107;
    std::int16_t data42;
    std::int16_t data82;
};

TEST(FinishSingleTileReset, takesWords106And107WhenEitherIsSetAndNotesThePausedRun) {
    for (const FinishCase& c : {
             // The two words are taken as a pair: if either is set both are copied, so "106 only"
             // overwrites data 82 with 0. 0xFFFF arrives as -1 in the signed data.
             FinishCase{"both 0", 0, 0, 7, 7},
             FinishCase{"106 only", 5, 0, 5, 0},
             FinishCase{"107 only", 0, 6, 0, 6},
             FinishCase{"both", 5, 0xFFFF, 5, -1},
         }) {
        SCOPED_TRACE(c.name);
        ObjectType type = numberedType(108);
        type.definition.words[106] = c.word106;
        type.definition.words[107] = c.word107;
        for (bool runsPaused : {false, true}) {
            SimObject object;
            object.objectData.fill(7);
            object.objectData[object_data::kRunsWhilePaused] = runsPaused ? 1 : 0;
            // Starts at the opposite of the expected value, so the expectation fails unless the
            // call writes the flag.
            object.runsWhilePaused = !runsPaused;
            finishSingleTileReset(object, type);
            EXPECT_EQ(object.objectData[42], c.data42);
            EXPECT_EQ(object.objectData[82], c.data82);
            EXPECT_EQ(object.runsWhilePaused, runsPaused);
        }
    }
}

TEST(FinishSingleTileReset, leavesAnObjectWhoseDefinitionEndsBeforeWord106) {
    SimObject object;
    object.objectData.fill(7);
    finishSingleTileReset(object, numberedType(100));
    EXPECT_EQ(object.objectData[42], 7);
    EXPECT_EQ(object.objectData[82], 7);
}

TEST(InstallObjectReset, fillsTheInterpretersResetEntriesAndTheRebuildsTypeCheck) {
    VmHooks hooks;
    installObjectReset(hooks);
    test::MemoryCodeSource code;
    ObjectType type = numberedType(108);
    code.functions[codeKey(type.group, type.instance)] = {{0, 0}, {0, 4101}};
    code.addBehavior(kOwnGroup, 4101, tree(0, 0));

    SimObject object = runningObject();
    ASSERT_TRUE(hooks.restartMain);
    hooks.restartMain(object, type, code);
    EXPECT_EQ(object.thread.frames.size(), 1u);
    ASSERT_TRUE(hooks.resetObject);
    hooks.resetObject(object, type, code);
    EXPECT_EQ(object.objectData[58], 1049);
    ASSERT_TRUE(hooks.finishSingleTileReset);
    hooks.finishSingleTileReset(object, type);
    EXPECT_EQ(object.objectData[82], 1107);
    ASSERT_TRUE(hooks.isMultiTilePart);
    EXPECT_FALSE(hooks.isMultiTilePart(type));
    EXPECT_TRUE(hooks.resetZora);

    RebuildServices services;
    installObjectReset(services);
    ASSERT_TRUE(services.typeChangedSinceSave);
    // The numbered words 58 and 59 differ from an entry of zeros.
    EXPECT_TRUE(services.typeChangedSinceSave(code, type, objt::Entry{}));
}

} // namespace
} // namespace wrn::sim
