/*
 * Checks the rules that decide which objects the hand may buy again and again, which ones count as
 * fireplaces, and which ones the hand or the sledgehammer may take. The answers come from words of
 * an object's type definition and from cells of the object's own data. Most tests are tables whose
 * rows each build a fresh lot, so no type or object carries over from row to row. A row often sets
 * a condition that would give the opposite answer, to show which rule wins.
 */
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;

constexpr std::uint32_t kBoughtGuid = 0x0000E600;
constexpr std::uint32_t kHeldGuid = 0x0000E601;
constexpr std::uint32_t kFireGuid = 0x0000E602;
constexpr std::uint32_t kDoorGuid = 0x0000E603;
constexpr std::uint32_t kWindowGuid = 0x0000E604;

using Words = std::initializer_list<std::pair<std::size_t, std::uint16_t>>;

// The two word lists belong to different types: the one about to be bought again and the one
// already in the hand. `link` matters only where the type's group holds the link data tree.
struct RepeatCase {
    const char* name;
    Words bought;   // the bought type's words
    Words held;     // the held object's own type's words
    bool fireplace; // the held object's group holds the link data tree
    bool shift;
    bool repeats;
    std::int16_t link = 4;
};

// Word 96 of the bought type or the shift key asks for a repeat. The held type's word 46, the
// bought type's type 10 or bit 0x0400 of its word 40, and a fireplace in the hand each forbid it,
// even with shift.
TEST(HandRepeats, repeatsByTheBoughtTypeUnlessAFireplaceOrAnExcludedType) {
    const RepeatCase cases[] = {
        {"word 96 repeats", {{96, 1}}, {}, false, false, true},
        {"without word 96", {}, {}, false, false, false},
        {"shift repeats", {}, {}, false, true, true},
        {"the lead's word 46", {{96, 1}}, {{46, 1}}, false, true, false},
        {"type 10", {{96, 1}, {9, 10}}, {}, false, true, false},
        {"word 40 bit 0x0400", {{96, 1}, {40, 0x0400}}, {}, false, true, false},
        {"a fireplace", {{96, 1}}, {}, true, false, false},
        {"a fireplace with shift", {}, {}, true, true, false},
        {"link 1 is a fireplace too", {{96, 1}}, {}, true, true, false, 1},
        {"another link is no fireplace", {}, {}, true, true, true, 3},
    };
    for (const RepeatCase& row : cases) {
        SCOPED_TRACE(row.name);
        HandLot lot;
        lot.link = row.link;
        lot.addType(kBoughtGuid, row.bought);
        const sim::ObjectType& held =
            lot.addType(kHeldGuid, row.held, {}, kRecording, row.fireplace ? kFireplaceGroup : kGroup);
        const std::uint32_t object = idOf(lot.make(held));
        // Having the tree isn't enough: link 1 or 4 makes a fireplace, while link 3 with the same
        // tree doesn't, so that row still repeats with shift.
        EXPECT_EQ(lot.life->handIsFireplace(object), row.fireplace && (row.link == 1 || row.link == 4));
        EXPECT_EQ(lot.life->handRepeats(object, kBoughtGuid, row.shift), row.repeats);
    }
}

// Shift is held in both calls and would make a known pair repeat, so the refusal can come only
// from the unknown GUID or from the id 300 that no object has.
TEST(HandRepeats, nothingRepeatsWithoutATypeOrAnObject) {
    HandLot lot;
    lot.addType(kBoughtGuid, {{96, 1}});
    EXPECT_FALSE(lot.life->handRepeats(idOf(lot.make(kPlainGuid)), 0x0000EFFF, true));
    EXPECT_FALSE(lot.life->handRepeats(300, kBoughtGuid, true));
}

TEST(HandIsFireplace, theGlobalGroupsTreeCountsAndAnyMemberMayHaveIt) {
    HandLot lot(HandLotOptions{.globalFireplace = true});
    lot.addType(kBoughtGuid, {});
    const std::uint32_t plain = idOf(lot.make(kPlainGuid));
    EXPECT_TRUE(lot.life->handIsFireplace(plain));
    EXPECT_FALSE(lot.life->handRepeats(plain, kBoughtGuid, true));

    HandLot own;
    sim::SimObject& lead = own.makeGroup();
    EXPECT_FALSE(own.life->handIsFireplace(idOf(lead)));
    sim::SimObject& hearth = own.make(own.addType(kFireGuid, {{10, 4}, {11, 1}}, {}, kRecording, kFireplaceGroup));
    // Sharing the lead's cell 19 puts the hearth in the lead's group. The lead's own type has no
    // tree, so its answer turns from false to true through this member alone.
    hearth.objectData[19] = lead.objectData[19];
    EXPECT_TRUE(own.life->handIsFireplace(idOf(lead)));
    EXPECT_FALSE(own.life->handIsFireplace(300));
}

// `wordCount` is the length of the type's definition. The default of 110 reaches every word used
// here; shorter rows test what happens when a word isn't there.
struct TakesCase {
    const char* name;
    Words words;                                             // the object's type's words
    std::vector<std::pair<std::size_t, std::int16_t>> cells; // its object data
    bool sledgehammer;
    bool takes;
    std::size_t wordCount = 110;
};

TEST(ToolTakes, followsTheLadderOfCellsAndDefinitionWords) {
    const std::pair<std::size_t, std::int16_t> pickable{kHandFlags, 0x02};
    // With field 206 at 0 a pickable object is taken before the later words count, as one row
    // shows. The rows that test words 40, 69, 94 and 100 therefore set it, or they would never get
    // that far.
    constexpr std::pair<std::size_t, std::uint16_t> script{21, 5}; // script field 206 not 0
    // The last index is one less than the count: 40 words have no word 40, 95 words end at word
    // 94, and 101 words end at word 100. When word 94 is 0, word 100 decides, and a definition too
    // short to hold it means no.
    const TakesCase cases[] = {
        {"cell 59 = 118", {}, {pickable, {59, 118}}, false, false},
        {"cell 59 = 182", {}, {pickable, {59, 182}}, true, false},
        {"type 11", {{9, 11}}, {pickable}, false, false},
        {"type 12", {{9, 12}}, {pickable}, true, false},
        {"cell 59 = 167 and the sledgehammer", {}, {{59, 167}}, true, true},
        {"cell 59 = 167 and the hand", {}, {{59, 167}}, false, false},
        {"the sledgehammer on a pickable object", {script}, {pickable}, true, true},
        {"the sledgehammer without bit 0x02", {}, {}, true, false},
        {"cell 43 without 0x02", {}, {}, false, false},
        {"cell 43 with 0x20", {}, {{kHandFlags, 0x22}}, false, false},
        {"never sold", {{40, 0x0800}}, {pickable}, false, false},
        {"script field 206 = 0", {}, {pickable}, false, true},
        {"word 69 = 1", {script, {69, 1}}, {pickable}, false, true},
        {"fewer than 41 words", {script}, {pickable}, false, false, 40},
        {"word 40 = 1 and word 94 = 1", {script, {40, 1}, {94, 1}}, {pickable}, false, true},
        {"word 40 = 0", {script, {94, 1}}, {pickable}, false, false},
        {"word 40 = 1, word 94 = 0, 95 words", {script, {40, 1}}, {pickable}, false, false, 95},
        {"word 40 = 1, word 94 = 0, word 100 = 1", {script, {40, 1}, {100, 1}}, {pickable}, false, true, 101},
        {"word 40 = 1, word 94 = 0, word 100 = 0", {script, {40, 1}}, {pickable}, false, false, 101},
    };
    for (const TakesCase& row : cases) {
        SCOPED_TRACE(row.name);
        HandLot lot;
        sim::SimObject& object = lot.make(lot.addType(kHeldGuid, row.words, {}, kRecording, kGroup, row.wordCount));
        for (auto [index, value] : row.cells)
            object.objectData[index] = value;
        EXPECT_EQ(lot.life->toolTakes(idOf(object), row.sledgehammer), row.takes);
    }
}

TEST(ToolTakes, neverTakesAMissingOffTheTilesOrPersonObject) {
    HandLot lot;
    sim::SimObject& away = lot.make(kPlainGuid, -1.0f);
    // Bit 0x02 is set on both objects so that a missing bit can't be the reason they are refused.
    away.objectData[kHandFlags] = 0x02;
    lot.world().find(lot.zora())->objectData[kHandFlags] = 0x02;
    for (const bool sledgehammer : {false, true}) {
        EXPECT_FALSE(lot.life->toolTakes(idOf(away), sledgehammer));
        EXPECT_FALSE(lot.life->toolTakes(static_cast<std::uint32_t>(lot.zora()), sledgehammer));
        EXPECT_FALSE(lot.life->toolTakes(300, sledgehammer));
    }
}

TEST(ToolTakes, asksTheMastersDefinitionOfAGroup) {
    HandLot lot;
    sim::SimObject& lead = lot.makeGroup();
    // The bit sits on the lead object itself, while the definition words are asked of the group's
    // master type.
    lead.objectData[kHandFlags] = 0x02;
    EXPECT_TRUE(lot.life->toolTakes(idOf(lead), false)); // the master's script field 206 is 0
}

// Word 9 is 8 for a door and 9 for a window; a GUID with no type is neither.
TEST(IsDoorOrWindow, isTheTypesWord9) {
    HandLot lot;
    lot.addType(kDoorGuid, {{9, 8}});
    lot.addType(kWindowGuid, {{9, 9}});
    EXPECT_TRUE(lot.life->isDoorOrWindow(kDoorGuid));
    EXPECT_TRUE(lot.life->isDoorOrWindow(kWindowGuid));
    EXPECT_FALSE(lot.life->isDoorOrWindow(kPlainGuid));
    EXPECT_FALSE(lot.life->isDoorOrWindow(0x0000EFFF));
}

} // namespace
} // namespace wrn::test
