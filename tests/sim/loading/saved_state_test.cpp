/*
 * Checks how the saved part of an object is laid over a live SimObject. applySavedState takes the
 * object, its saved data, a code source and the object's type, changes the object in place and
 * returns a list of problems, which is empty when nothing had to be reported. Tests that start
 * from a default object use the restoredFrom helpers, and those that must show what is overwritten
 * or left alone fill a SimObject first and call applySavedState themselves. Many cases turn on
 * sizes, where the saved data, the type's definition and the engine's fixed blocks disagree.
 */
#include "sim/loading/saved_state.h"

#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
namespace word = test::objd_word;

constexpr std::uint32_t kTypeGroup = 0x7F00AAAA;

// The slot count lives on the type beside the definition, so a test can vary it without touching
// the definition's words.
ObjectType typeOf(objd::ObjectDefinition definition, std::size_t slots = 0) {
    ObjectType type;
    type.group = kTypeGroup;
    type.definition = std::move(definition);
    type.containerSlotCount = slots;
    return type;
}

// Saved motives are kept as raw 32-bit patterns, so NaN and the infinities can be written as they
// would be stored.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

struct Restored {
    SimObject object;
    std::vector<std::string> problems;
};

// Starts from a default SimObject, so this suits tests of what is written. It can't show that an
// earlier value survived or was replaced.
Restored restoredFrom(const xobj::SavedObject& saved, const ObjectType& type, test::MemoryCodeSource& code) {
    Restored restored;
    restored.problems = applySavedState(restored.object, saved, code, type);
    return restored;
}

// The code source gets no types here, which fits tests that don't depend on finding another type.
Restored restoredFrom(const xobj::SavedObject& saved, const ObjectType& type) {
    test::MemoryCodeSource code;
    return restoredFrom(saved, type, code);
}

TEST(ApplySavedState, takesAttributesWholeAndAtMostSixtyFourSemiAttributesWithOneMessage) {
    xobj::SavedObject saved;
    saved.attributes = {4, -3, 2, 1, 0, 9, 8};
    // Seventy values run from 1 to 70. The block takes 1 to 64 and the other six are dropped, with
    // one message for the whole overflow and not one for each value.
    saved.semiAttributes.resize(70);
    std::iota(saved.semiAttributes.begin(), saved.semiAttributes.end(), std::int16_t{1});

    Restored restored = restoredFrom(saved, typeOf(definitionOf({})));

    EXPECT_EQ(restored.object.attributes, saved.attributes);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(restored.object.semiAttributes[i], static_cast<int>(i + 1));
    EXPECT_EQ(restored.problems, std::vector<std::string>{"more saved semi-attributes than the engine keeps"});
}

TEST(ApplySavedState, fewSemiAttributesLeaveTheRestOfTheBlock) {
    xobj::SavedObject saved;
    saved.semiAttributes = {7, 8};
    SimObject object;
    // Indexes 2 and 63 are the first one past the saved values and the last of the block. A
    // restore that cleared or resized the block first would lose 33 or 44.
    object.semiAttributes[2] = 33;
    object.semiAttributes[63] = 44;
    test::MemoryCodeSource code;

    EXPECT_TRUE(applySavedState(object, saved, code, typeOf(definitionOf({}))).empty());

    EXPECT_EQ(object.semiAttributes[0], 7);
    EXPECT_EQ(object.semiAttributes[1], 8);
    EXPECT_EQ(object.semiAttributes[2], 33);
    EXPECT_EQ(object.semiAttributes[63], 44);
}

TEST(ApplySavedState, takesTheSavedObjectDataAndKeepsTheLastFourteen) {
    xobj::SavedObject saved;
    std::iota(saved.data.begin(), saved.data.end(), std::int16_t{100});
    SimObject object;
    // The saved values count up from 100, so a -1 afterwards can only be an element the restore
    // left alone.
    for (std::size_t i = 0; i < object.objectData.size(); ++i)
        object.objectData[i] = -1;
    test::MemoryCodeSource code;

    applySavedState(object, saved, code, typeOf(definitionOf({})));

    // Index 113 is the last one taken, with value 213. The fourteen from 114 to 127 belong to the
    // live object and must not be overwritten by a load.
    for (std::size_t i = 0; i < 114; ++i)
        EXPECT_EQ(object.objectData[i], static_cast<int>(100 + i)) << i;
    for (std::size_t i = 114; i < 128; ++i)
        EXPECT_EQ(object.objectData[i], -1) << i;
}

// The flag is derived again from the loaded data, so its earlier value doesn't matter in either
// direction. The -7 case shows that the test is for nonzero, not for positive.
TEST(ApplySavedState, runsWhilePausedFollowsObjectDataSixty) {
    struct Case {
        std::int16_t data60;
        bool before;
        bool after;
    };
    for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{-7, false, true}, Case{0, false, false}}) {
        xobj::SavedObject saved;
        saved.data[60] = c.data60;
        SimObject object;
        object.runsWhilePaused = c.before;
        test::MemoryCodeSource code;
        applySavedState(object, saved, code, typeOf(definitionOf({})));
        EXPECT_EQ(object.runsWhilePaused, c.after) << c.data60;
    }
}

TEST(NotePausedRun, readsObjectDataSixtyOnly) {
    SimObject object;
    // The neighbours 59 and 61 are set so that reading one element too low or too high would turn
    // the flag on.
    object.objectData[59] = 1;
    object.objectData[61] = 1;
    notePausedRun(object);
    EXPECT_FALSE(object.runsWhilePaused);
    object.objectData[60] = 2;
    notePausedRun(object);
    EXPECT_TRUE(object.runsWhilePaused);
}

TEST(ApplySavedState, takesTemporariesTokenContextAndTheTypesCodeGroup) {
    xobj::SavedObject saved;
    // The two blocks hold different values, so taking one for the other would show.
    saved.blockA = {1, 2, 3, 4, 5, 6, 7, -8};
    saved.blockB = {-1, 10, 20, 30, 40, 50, 60, 70};
    Restored restored = restoredFrom(saved, typeOf(definitionOf({})));
    EXPECT_EQ(restored.object.thread.temps, saved.blockA);
    EXPECT_EQ(restored.object.tokenContext, saved.blockB);
    // The thread's code group comes from the type passed in, not from the saved data.
    EXPECT_EQ(restored.object.thread.codeGroup, kTypeGroup);
}

// The number of arrays is the larger of the definition's count and the number saved: a count of 3
// with one saved array gives three, with the last two empty, and with five saved arrays gives
// five. The iterators are then fitted to that number, so {7} becomes {7, 0, 0} and a sixth value
// is cut. A definition of 59 words ends just before the count, which then adds nothing.
TEST(ApplySavedState, fillsObjectArraysUpToTheDefinitionsCountWithOneValueEach) {
    struct Case {
        std::size_t definitionWords;
        std::uint16_t arrayCount;
        std::size_t savedArrays;
        std::vector<std::int16_t> savedValues;
        std::size_t arrays;
        std::vector<std::int16_t> values;
    };
    const std::vector<Case> cases = {
        {80, 3, 1, {7}, 3, {7, 0, 0}}, {80, 3, 5, {1, 2, 3, 4, 5, 6}, 5, {1, 2, 3, 4, 5}},
        {80, 0, 2, {}, 2, {0, 0}},     {59, 3, 1, {9}, 1, {9}}, // too short to hold the count
        {60, 2, 0, {}, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        xobj::SavedObject saved;
        saved.tail.emplace();
        // Array i gets i + 1 elements of value i, so the arrays differ in length and a swapped or
        // shortened one is noticed.
        for (std::size_t i = 0; i < c.savedArrays; ++i)
            saved.tail->lists.push_back(std::vector<std::int16_t>(i + 1, static_cast<std::int16_t>(i)));
        saved.tail->listValues = c.savedValues;
        Restored restored =
            restoredFrom(saved, typeOf(definitionOf({{word::kArrayCount, c.arrayCount}}, c.definitionWords)));
        ASSERT_EQ(restored.object.objectArrays.size(), c.arrays) << c.arrayCount << " " << c.savedArrays;
        for (std::size_t i = 0; i < c.savedArrays; ++i)
            EXPECT_EQ(restored.object.objectArrays[i], saved.tail->lists[i]);
        for (std::size_t i = c.savedArrays; i < c.arrays; ++i)
            EXPECT_TRUE(restored.object.objectArrays[i].empty());
        EXPECT_EQ(restored.object.arrayIterators, c.values);
    }
}

TEST(ApplySavedState, takesMaterialNamesTokenAndEffectsFromTheTail) {
    xobj::SavedObject saved;
    saved.tail.emplace();
    saved.tail->texts = {"", "wood_dark"};
    // Two values probe the widths: -2 must arrive as the unsigned 16-bit flags 0xFFFE, and 0x10002
    // must keep its bits above the low sixteen.
    saved.tail->token = {
        .id = 0xABCD0123, .value1 = -2, .value2 = 77, .value3 = 0x10002, .value4 = 5, .properties = {3, -4, 5}};
    saved.tail->effects = {{"sparkle", "hand_r", 0xDEADBEEF, 0x01020304, 9}, {"smoke", "", 1, 2, 0}};

    Restored restored = restoredFrom(saved, typeOf(definitionOf({})));

    EXPECT_EQ(restored.object.materialNames, saved.tail->texts);
    const InventoryToken& token = restored.object.currentToken;
    EXPECT_EQ(token.guid, 0xABCD0123u);
    EXPECT_EQ(token.flags, 0xFFFE);
    EXPECT_EQ(token.storedValue, 77);
    EXPECT_EQ(token.archive, 0x10002u);
    EXPECT_EQ(token.category, 5);
    EXPECT_EQ(token.properties, (std::vector<std::int16_t>{3, -4, 5}));
    ASSERT_EQ(restored.object.savedEffects.size(), 2u);
    const SimObject::SavedEffect& first = restored.object.savedEffects[0];
    EXPECT_EQ(first.firstText, "sparkle");
    EXPECT_EQ(first.secondText, "hand_r");
    EXPECT_EQ(first.value, 0xDEADBEEFu);
    EXPECT_EQ(first.secondValue, 0x01020304u);
    EXPECT_EQ(first.flag, 9);
    EXPECT_EQ(restored.object.savedEffects[1].firstText, "smoke");
}

// The marker is read as a signed 16-bit number, so 0x8002 is -32766 and 0xFF9C is -100. When it is
// negative the saved slots are taken whole, here five although the type has three. Otherwise the
// saved values are ignored and the type's own count of empty slots is used.
TEST(ApplySavedState, slotContentsComeFromANegativeMarkerElseOneEmptySlotPerTypeSlot) {
    struct Case {
        const char* name;
        bool tail;
        std::uint16_t marker;
        std::vector<std::int16_t> expected;
    };
    const std::vector<Case> cases = {
        {"negative marker", true, 0x8002, {12, 0, 14, 3, 9}},
        {"marker of 0xFF9C", true, 0xFF9C, {12, 0, 14, 3, 9}},
        {"zero marker", true, 0, {0, 0, 0}},
        {"positive marker", true, 2, {0, 0, 0}},
        {"no tail", false, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        xobj::SavedObject saved;
        if (c.tail) {
            saved.tail.emplace();
            saved.tail->slotMarker = c.marker;
            saved.tail->slotValues = {12, 0, 14, 3, 9};
        }
        SimObject object;
        // Seven fives are more than any expected result, so slots left over from before would show
        // in the size or the values.
        object.slotContents = {5, 5, 5, 5, 5, 5, 5};
        test::MemoryCodeSource code;
        applySavedState(object, saved, code, typeOf(definitionOf({}), 3));
        EXPECT_EQ(object.slotContents, c.expected) << c.name;
    }
}

// A person's slot list is raised to its template type's four slots but never cut to them: three
// saved slots grow to four, and six stay six. The template is named by words 70 and 71, low half
// first, so a definition too short for both finds no template and keeps its own two slots.
TEST(ApplySavedState, aPersonHasAtLeastItsTemplateTypesSlots) {
    constexpr std::uint32_t kTemplateGuid = 0x12345678;
    struct Case {
        const char* name;
        std::size_t definitionWords;
        std::vector<std::int16_t> savedSlots; // saved with a negative marker when not empty
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {"template raises", 80, {}, 4},
        {"saved six kept", 80, {1, 2, 3, 4, 5, 6}, 6},
        {"saved three raised", 80, {1, 2, 3}, 4},
        // Field 71 reads 0, so the template GUID is only its low half, which names no type.
        {"exactly 71 fields", 71, {}, 2},
        {"template not named", 70, {}, 2},
    };
    for (const Case& c : cases) {
        test::MemoryCodeSource code;
        code.addType(typeOf(definitionOf({{word::kGuidLow, 0x5678}, {word::kGuidHigh, 0x1234}}), 4));
        // The kind word 2 makes this definition a person. Without it the template words are not
        // followed, as the next test shows.
        objd::ObjectDefinition definition = definitionOf(
            {{word::kKind, 2}, {70, kTemplateGuid & 0xFFFF}, {71, kTemplateGuid >> 16}}, c.definitionWords);
        xobj::SavedObject saved;
        if (!c.savedSlots.empty()) {
            saved.tail.emplace();
            // Any negative marker would do; 0x8000 is the lowest signed 16-bit value.
            saved.tail->slotMarker = 0x8000;
            saved.tail->slotValues = c.savedSlots;
        }
        Restored restored = restoredFrom(saved, typeOf(definition, 2), code);
        ASSERT_EQ(restored.object.slotContents.size(), c.expected) << c.name;
        for (std::size_t i = 0; i < c.savedSlots.size(); ++i)
            EXPECT_EQ(restored.object.slotContents[i], c.savedSlots[i]) << c.name;
    }
}

TEST(ApplySavedState, anObjectThatIsNoPersonKeepsItsOwnSlotCount) {
    test::MemoryCodeSource code;
    code.addType(typeOf(definitionOf({{word::kGuidLow, 0x5678}, {word::kGuidHigh, 0x1234}}), 4));
    // The words name the same four-slot type as in the test above, and that type can be found, so
    // the result of 2 comes from the definition lacking the person kind.
    Restored restored = restoredFrom({}, typeOf(definitionOf({{70, 0x5678}, {71, 0x1234}}), 2), code);
    EXPECT_EQ(restored.object.slotContents.size(), 2u);
}

TEST(ApplySavedState, clampsMotivesAndZeroesThoseThatAreNotFinite) {
    xobj::SavedObject saved;
    saved.person.emplace();
    // Finite values are held to the range -100 to 100. Infinity becomes 0 and not 100, so the
    // check for finite values has to come before the clamp. NaN must go as well, since it compares
    // false with both limits and could slip through them.
    const std::vector<std::pair<float, float>> motives = {
        {250.0f, 100.0f},
        {-1000.0f, -100.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {42.5f, 42.5f},
        {-100.0f, -100.0f},
    };
    for (std::size_t i = 0; i < motives.size(); ++i) {
        saved.person->values[i] = bitsOf(motives[i].first);
        // The 32 saved values are two runs of sixteen, the motives and then their values before
        // the update. Filling from the end puts values[31 - i] at index 15 - i of the second run,
        // so i = 0 lands on its last element.
        saved.person->values[31 - i] = bitsOf(motives[i].first);
    }
    Restored restored = restoredFrom(saved, typeOf(test::personDefinition()));
    for (std::size_t i = 0; i < motives.size(); ++i) {
        EXPECT_EQ(restored.object.motives[i], motives[i].second) << i;
        EXPECT_EQ(restored.object.motivesBeforeUpdate[15 - i], motives[i].second) << i;
    }
}

TEST(ApplySavedState, makesPersonDataAndFillsAtMost256Values) {
    // One count falls short of the 256 values and one goes past them: with 231 the elements from
    // 231 on are 0, and with 300 the last 44 are dropped.
    for (std::size_t count : {std::size_t{231}, std::size_t{300}}) {
        xobj::SavedObject saved;
        saved.person.emplace();
        saved.person->data.resize(count);
        std::iota(saved.person->data.begin(), saved.person->data.end(), std::int16_t{1});
        Restored restored = restoredFrom(saved, typeOf(test::personDefinition()));
        // The live data is absent until a saved person part creates it, so this must hold before
        // the pointer is followed.
        ASSERT_TRUE(restored.object.personData);
        const PersonData& data = *restored.object.personData;
        for (std::size_t i = 0; i < data.size(); ++i)
            EXPECT_EQ(data[i], i < count ? static_cast<int>(i + 1) : 0) << count << " " << i;
    }
}

TEST(ApplySavedState, leavesPersonDataAbsentWithoutAPersonPart) {
    // The definition is a person's, but the default saved object has no person part, and it is the
    // saved part that decides.
    Restored restored = restoredFrom({}, typeOf(test::personDefinition()));
    EXPECT_FALSE(restored.object.personData);
}

} // namespace
} // namespace wrn::sim
