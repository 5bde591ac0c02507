/*
 * Checks the rules that decide which interaction table an object uses, what its lines are called
 * and who may start them. Most tests are tables of cases run in a loop over one fixture, so each
 * round first clears or overwrites the state the previous one left in lot.code, actor or target.
 * setTable, addTree and entryOf from the fixture build the tables and trees. The functions under
 * test are then called directly, without stepping the VM. Entries are found by their number, not
 * by their position in the table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/primitives/interactions/pie_menu_fixture.h"
#include "support/object_definition_builder.h"

namespace wrn::test {
namespace {

constexpr std::uint32_t kCodeGroup = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kSemiGroup = PrimitiveHarness::kSemiGlobalGroup;
constexpr std::uint32_t kPartGuid = 0x6001;

using InteractionLinesTest = PieMenuTest;

struct TableCase {
    const char* what;
    std::uint16_t word7;
    // Empty means that no part or lead type is registered at all.
    std::optional<std::size_t> leadWords; // a lead of that many words, word 7 naming the table
    bool inPrivate;
    bool inSemiGlobal;
    bool found;
    // Can be set without a table: "nowhere" still reports the semi-global group, the last one
    // looked in.
    std::uint32_t group; // reported
};

// Word 7 of 0xFFFF sends the search to the lead's word 7, which a lead of 8 words has and one of 7
// lacks. An id of 0, or one negative as a signed word such as 0x8001, ends the search with group 0
// before any table is tried.
TEST_F(InteractionLinesTest, InteractionsOfFollowsTheLeadAndTheSemiGlobalGroup) {
    const TableCase cases[] = {
        {"own table", kTableId, {}, true, false, true, kCodeGroup},
        {"lead's table", 0xFFFF, 8, true, false, true, kCodeGroup},
        {"no lead", 0xFFFF, {}, true, false, false, 0},
        {"lead of 7 words", 0xFFFF, 7, true, false, false, 0},
        {"id 0", 0, {}, true, false, false, 0},
        {"negative id", 0x8001, {}, true, false, false, 0},
        {"semi-global", kTableId, {}, false, true, true, kSemiGroup},
        {"nowhere", kTableId, {}, false, false, false, kSemiGroup},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        lot.code.interactionTables.clear();
        lot.code.types.clear();
        lot.code.masters.clear();
        sim::SimObject& object = lot.add(ObjectSpec{.guid = kPartGuid});
        object.definition.words[7] = c.word7;
        if (c.leadWords) {
            // The link from part to lead goes through masters, which maps the part's GUID to the
            // lead's. The short lead definition has GUID 0, so the map must name 0 to reach it.
            sim::ObjectType part;
            part.definition = object.definition;
            lot.code.addType(part);
            sim::ObjectType lead;
            lead.definition = definitionOf({{7, kTableId}}, *c.leadWords); // too short for a GUID: 0
            lot.code.addType(lead);
            lot.code.masters[kPartGuid] = 0;
        }
        if (c.inPrivate) setTable({entryOf(1, 10)});
        if (c.inSemiGlobal) setTable({entryOf(1, 10)}, kSemiGroup);
        // Puts a real table under the odd id itself, with action tree 11 instead of 10. A lookup
        // that used 0xFFFF, 0 or 0x8001 as a plain id would find it and fail the case.
        if (c.word7 != kTableId) setTable({entryOf(1, 11)}, kCodeGroup, c.word7); // never taken

        sim::ObjectInteractions found = sim::interactionsOf(lot.code, object);
        EXPECT_EQ(found.table != nullptr, c.found);
        EXPECT_EQ(found.group, c.group);
        // A wrong null was already reported above; testing the pointer here keeps the test from
        // reading through it.
        if (c.found && found.table) {
            EXPECT_EQ(found.id, kTableId);
            EXPECT_EQ(found.table->interactions.at(0).actionTree, 10);
        }
    }
}

struct NameCase {
    const char* what;
    std::optional<std::string> text;
    std::uint16_t tree;
    std::uint32_t treeGroup; // where a tree of that id is put; 0 for none
    std::string treeName;
    std::string expected;
};

// A text wins unless it is empty, then the tree's name, then "?" with the tree id in decimal:
// 0x2000 gives "?8192". The id also picks the group searched: 0x0FFF is global, 0x1000 belongs to
// the code group and 0x2000 to the semi-global one, so a tree 0x2000 in the code group is not
// found.
TEST_F(InteractionLinesTest, LineNamesComeFromTextsThenTreeNames) {
    const NameCase cases[] = {
        {"text", "Sit", 0x1001, kCodeGroup, "sit tree", "Sit"},
        {"empty text", "", 0x1001, kCodeGroup, "sit tree", "sit tree"},
        {"global tree", {}, 0x0FFF, sim::kGlobalGroup, "global", "global"},
        {"code group tree", {}, 0x1000, kCodeGroup, "local", "local"},
        {"semi-global tree", {}, 0x2000, kSemiGroup, "semi", "semi"},
        {"tree of the wrong group", {}, 0x2000, kCodeGroup, "local", "?8192"},
        {"unnamed tree", {}, 0x1000, kCodeGroup, "", "?4096"},
        {"no tree", {}, 0x1000, 0, "", "?4096"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        lot.code.behaviors.clear();
        lot.code.interactionTexts.clear();
        // Number 3 sits at position 1, so a lookup by position would miss it. The text list is
        // indexed by that number too, which is why three fillers come before the text.
        setTable({entryOf(0, 10), entryOf(3, c.tree)});
        if (c.text) lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"zero", "one", "two", *c.text};
        if (c.treeGroup != 0) addTree(c.tree, chain(c.treeName, {}), c.treeGroup);
        EXPECT_EQ(sim::interactionName(lot.code, target, 3), c.expected);
    }
    // No entry has number 9, so there is no tree id to show and the number itself follows the
    // question mark.
    EXPECT_EQ(sim::interactionName(lot.code, target, 9), "?9");
}

// Both groups have texts under the same id, but the table exists only in the semi-global group, so
// the private text must not be taken.
TEST_F(InteractionLinesTest, LineNamesReadTextsOfTheTablesGroup) {
    setTable({entryOf(0, 0x1000)}, kSemiGroup);
    lot.code.interactionTexts[{kSemiGroup, kTableId}] = {"Semi"};
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"Private"};
    EXPECT_EQ(sim::interactionName(lot.code, target, 0), "Semi");
}

struct AgeCase {
    std::int16_t kind;
    std::int16_t age;
    std::uint32_t bit;      // of a person without person data 175
    std::uint32_t grownBit; // with it
};

// The ages sit on both sides of each limit: for kind 0 the bit changes at 2, 3, 16, 19 and 51.
// Person data 175 matters for kind 0 only, where it gives ages below 51 the bit of ages 19 to 50.
// Kind 4 has no bit.
TEST_F(InteractionLinesTest, AgeAndKindPickOneFlagBit) {
    const AgeCase cases[] = {
        {0, 0, 0x10000, 0x40},
        {0, 1, 0x10000, 0x40},
        {0, 2, 0x200, 0x40},
        {0, 3, 0x10, 0x40},
        {0, 15, 0x10, 0x40},
        {0, 16, 0x800, 0x40},
        {0, 18, 0x800, 0x40},
        {0, 19, 0x40, 0x40},
        {0, 50, 0x40, 0x40},
        {0, 51, 0x400, 0x400},
        {1, 0, 0x1000000, 0x1000000},
        {1, 18, 0x1000000, 0x1000000},
        {1, 19, 0x1000, 0x1000},
        {1, 50, 0x1000, 0x1000},
        {1, 51, 0x4000000, 0x4000000},
        {2, 2, 0x1000000, 0x1000000},
        {2, 19, 0x10000000, 0x10000000},
        {2, 51, 0x20000000, 0x20000000},
        {3, 16, 0x2000000, 0x2000000},
        {3, 50, 0x2000, 0x2000},
        {3, 51, 0x8000000, 0x8000000},
        {4, 0, 0, 0},
        {4, 19, 0, 0},
        {4, 51, 0, 0},
    };
    for (const AgeCase& c : cases) {
        for (bool grown : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " age " << c.age << " grown " << grown);
            sim::PersonData& data = actor.ensurePersonData();
            data[186] = c.kind;
            data[58] = c.age;
            data[175] = grown ? 1 : 0;
            std::uint32_t bit = grown ? c.grownBit : c.bit;
            // The two checks together prove that one bit decides: it suffices alone, and all the
            // others without it do not. For a bit of 0 the second check passes every flag, and the
            // person must still be refused.
            EXPECT_EQ(sim::fitsAgeAndKind(entryOf(0, 0, 0, bit), actor), bit != 0);
            EXPECT_FALSE(sim::fitsAgeAndKind(entryOf(0, 0, 0, ~bit), actor));
        }
    }
    // An object that was given no kind or age is judged by bit 0x10000, like kind 0 at age 0.
    sim::SimObject& bare = lot.add(ObjectSpec{});
    EXPECT_TRUE(sim::fitsAgeAndKind(entryOf(0, 0, 0, 0x10000), bare));
    EXPECT_FALSE(sim::fitsAgeAndKind(entryOf(0, 0, 0, ~0x10000u), bare));
}

struct StartCase {
    const char* what;
    std::uint32_t flags;
    bool visitor;
    std::size_t targetData; // set on the target; 0 for none
    std::int16_t targetValue;
    bool global35;
    bool checkBusy;
    bool debugMark;
    bool passes;
};

// Each refusal has a near twin that passes, so a case fails for one reason only. Data 8 is tested
// for bit 0x200 alone, as ~0x200 sets every other bit and passes; data 87 refuses at 1 but not at
// -1; data 25 counts only when checkBusy is set. Flag 0x80 and debugMark must agree, so a plain
// entry is refused while the mark is on.
TEST_F(InteractionLinesTest, MayStartLineAppliesTheFixedRules) {
    constexpr std::uint32_t a = kAdultFlag;
    const StartCase cases[] = {
        {"plain", a, false, 0, 0, false, false, false, true},
        {"wrong age", 0x10, false, 0, 0, false, false, false, false},
        {"visitor without bit 0", a, true, 0, 0, false, false, false, false},
        {"visitor with bit 0", a | 1, true, 0, 0, false, false, false, true},
        {"closed target", a, false, 8, 0x200, false, false, false, false},
        {"other state bits", a, false, 8, ~0x200, false, false, false, true},
        {"target out of use", a, false, 87, 1, false, false, false, false},
        {"out of use at 0 or below", a, false, 87, -1, false, false, false, true},
        {"locked target", a, false, 82, 4, false, false, false, false},
        {"busy target, not checked", a, false, 25, 1, false, false, false, true},
        {"busy target, checked", a, false, 25, 1, false, true, false, false},
        {"idle target, checked", a, false, 25, 0, false, true, false, true},
        {"global 35 and bit 17", a | 0x20000, false, 0, 0, true, false, false, false},
        {"bit 17 alone", a | 0x20000, false, 0, 0, false, false, false, true},
        {"debug entry without mark", a | 0x80, false, 0, 0, false, false, false, false},
        {"debug entry with mark", a | 0x80, false, 0, 0, false, false, true, true},
        {"plain entry with mark", a, false, 0, 0, false, false, true, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Target is shared by all cases, and a 4 left in data 82 would refuse the ones after it.
        target.objectData = {};
        if (c.targetData != 0) target.objectData[c.targetData] = c.targetValue;
        actor.ensurePersonData()[32] = c.visitor ? 1 : 0;
        EXPECT_EQ(sim::mayStartLine(entryOf(0, 0, 0, c.flags), actor, target, c.global35, c.checkBusy, c.debugMark),
                  c.passes);
    }
}

// The answer comes from flag 0x4000 of the table entry that the running interaction points to, so
// it needs a running interaction, a living target and an entry of that number.
TEST_F(InteractionLinesTest, SubInteractionsFollowTheRunningEntrysFlag) {
    setTable({entryOf(1, 10, 0, kAdultFlag | 0x4000), entryOf(2, 10)});
    EXPECT_FALSE(sim::takesSubInteractions(lot.code, lot.world, actor)); // nothing running

    sim::QueuedInteraction running;
    running.target = target.id;
    running.index = 1;
    actor.running = running;
    EXPECT_TRUE(sim::takesSubInteractions(lot.code, lot.world, actor));
    actor.running->index = 2;
    EXPECT_FALSE(sim::takesSubInteractions(lot.code, lot.world, actor));
    actor.running->index = 3; // not in the table
    EXPECT_FALSE(sim::takesSubInteractions(lot.code, lot.world, actor));
    // Back to the entry that gave true, so that the missing target is the only reason left for a
    // false answer.
    actor.running->index = 1;
    actor.running->target = 999; // gone
    EXPECT_FALSE(sim::takesSubInteractions(lot.code, lot.world, actor));
}

} // namespace
} // namespace wrn::test
