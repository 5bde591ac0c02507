/*
 * Runs the global script functions for objects, persons, definitions, texts and arrays, along with
 * ObjectDefinition, against one small lot and compares both the script's globals and the C++
 * objects afterwards. The tests share the setup in ObjectsLot: its constructor adds the chair
 * first and the Zora second, so scripts can name them as 1 and 2. Together they pin down which bad
 * arguments raise a numbered game error and which are quietly answered with 0 or an empty text, a
 * difference that scripts can see.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::sim {
namespace {

using test_lua::Failure;
using test_lua::failureOf;
using test_lua::ScriptLot;

// Appears in the scripts as 12648430.
constexpr std::uint32_t kChairGuid = 0x00C0FFEE;
constexpr std::uint32_t kZoraGuid = 0x0000A11A;

// Object 1: a chair with two attributes, two slots and one array; object 2: a Zora.
struct ObjectsLot : ScriptLot {
    ObjectsLot() {
        SimObject& chair = add(kChairGuid, {}, 2, "Chair - Dining");
        chair.attributes = {10, 20};
        // One empty array: index 0 exists and index 1 is the first that fails.
        chair.objectArrays = {{}};
        // The top bit is set to show that scripts read the group as a signed number.
        chair.group = 0x80000001;
        addPerson(kZoraGuid);
    }
    // Looks the object up anew on every call and does not check the result, so object 1 must stay
    // in the world while a test uses this.
    SimObject& chair() { return *world.find(1); }
    SimObject& zora() { return *world.find(2); }
};

TEST(ScriptObjects, failWithTheirGameErrors) {
    struct Case {
        const char* snippet;
        Failure failure;
    };
    const Failure missing{155, "Could not find object!"};
    const Failure objectError6{6, "Object Error running script!"};
    // Most rows stand just outside a valid range: the chair has two attributes and two slots, so
    // index 2 fails for both, and semi-attribute 64 follows the last one, 63. Person functions
    // give error 28 both for a missing object, 99, and for one that is no person, the chair.
    const Case cases[] = {
        {"GetObjectName(99)", missing},
        {"SetObjectData(-1, 0, 1)", missing},
        {"GetObjectAttribute(1, 2)", objectError6},
        {"SetObjectAttribute(1, -1, 5)", objectError6},
        {"GetObjectSemiAttribute(1, 64)", objectError6},
        {"SetObjectSemiAttribute(1, -1, 0)", objectError6},
        {"GetObjectIdInSlot(1, 2)", {27, "Object Error running script!"}},
        {"GetObjectArrayCopy(1, 1)", {108, "Object Error running script!"}},
        {"SetObjectArray(1, -1, {})", {108, "Object Error running script!"}},
        {"GetPersonMotive(2, 16)", {26, "Object Error running script!"}},
        {"SetPersonMotive(2, -1, 0)", {26, "Object Error running script!"}},
        {"GetPersonMotive(1, 0)", {28, "Object Error running script!"}},
        {"SetPersonData(99, 0, 0)", {28, "Object Error running script!"}},
        {"GetPersonData(1, 0)", {28, "Object Error running script!"}},
        {"GetObjectDefinitionField(48879, 0)", {122, "Object Error running script!"}},
        {"GetObjectDefinitionField(12648430, 108)", {35, "Object Error running script!"}},
        {"GetObjectDefinitionField(12648430, 200)", {35, "Object Error running script!"}},
        {"GetObjectDefinitionField(12648430, 211)", {35, "Object Error running script!"}},
        {"GetObjectDefinitionField(12648430, -1)", {35, "Object Error running script!"}},
        {"ObjectDefinition.new(48879)", {122, "Object Error running script!"}},
        {"ObjectDefinition.getField(nil, 14)", {122, "Object Error running script!"}},
    };
    // All rows run on the same lot, so a failed call must leave it usable for the next one.
    ObjectsLot lot;
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(lot, c.snippet), c.failure) << c.snippet;

    // With no world, objects that exist in the lot are reported just like missing ones.
    lot.withWorld = false;
    EXPECT_EQ(failureOf(lot, "GetObjectName(1)"), missing);
    EXPECT_EQ(failureOf(lot, "GetPersonMotive(2, 0)"), (Failure{28, "Object Error running script!"}));
    lot.withWorld = true;
    // Definitions come from the code, so without it even the chair's GUID counts as unknown.
    lot.withCode = false;
    EXPECT_EQ(failureOf(lot, "GetObjectDefinitionField(12648430, 14)"), (Failure{122, "Object Error running script!"}));
}

TEST(ScriptObjects, readAndChangeTheObjectsValues) {
    ObjectsLot lot;
    lot.chair().slotContents = {0, 2};
    // The two signs show that motives are cut toward zero: -2.75 is read as -2, where rounding
    // down would give -3.
    lot.zora().motives[3] = -2.75f;
    lot.zora().motives[4] = 2.75f;
    // A copy of all 128 words, so the comparison at the end also catches a write that landed in
    // the wrong word.
    std::array<std::int16_t, 128> dataBefore = lot.chair().objectData;
    dataBefore[3] = -7; // and nothing for field 200
    ASSERT_TRUE(lot.run(R"(
        Name = GetObjectName(1)
        Group = GetObjectGroupID(1)
        SetObjectAttribute(1, 1, 70000)
        Attribute = GetObjectAttribute(1, 1)
        SetObjectSemiAttribute(1, 63, -4)
        Semi = GetObjectSemiAttribute(1, 63)
        SetObjectData(1, 3, -7)
        SetObjectData(1, 200, 5)
        Data, Far = GetObjectData(1, 3), GetObjectData(1, 200)
        Held = GetObjectIdInSlot(1, 1)
        Arrays = GetNumObjectArrays(1)
        Down, Up = GetPersonMotive(2, 3), GetPersonMotive(2, 4)
        SetPersonMotive(2, 5, 250)
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Name"), "Chair - Dining");
    // 0x80000001 read as signed: 2147483649 - 4294967296.
    EXPECT_EQ(lot.number("Group"), -2147483647.0);
    // The value wraps, 70000 - 65536 = 4464, and is not held at 32767.
    EXPECT_EQ(lot.number("Attribute"), 4464); // 70000 kept in 16 bits
    EXPECT_EQ(lot.number("Semi"), -4);
    EXPECT_EQ(lot.number("Data"), -7);
    // Index 200 is past the 128 words. Here reading gives 0 and writing does nothing, unlike
    // attributes, where a bad index is an error.
    EXPECT_EQ(lot.number("Far"), 0);
    EXPECT_EQ(lot.number("Held"), 2);
    EXPECT_EQ(lot.number("Arrays"), 1);
    EXPECT_EQ(lot.number("Down"), -2);
    EXPECT_EQ(lot.number("Up"), 2);
    EXPECT_EQ(lot.zora().motives[5], 250.0f); // not clamped
    EXPECT_EQ(lot.chair().objectData, dataBefore);
}

TEST(ScriptObjects, makeThePersonDataOnFirstTouch) {
    ObjectsLot lot;
    ASSERT_FALSE(lot.zora().personData);
    // Reading alone is enough to create the data; no write has happened yet.
    ASSERT_TRUE(lot.run("First = GetPersonData(2, 255)")) << lot.call.message;
    ASSERT_TRUE(lot.zora().personData);
    EXPECT_EQ(lot.number("First"), 0);
    // Indexes 256 and -1 lie outside the data: the writes are dropped and the reads give 0,
    // without a script error.
    ASSERT_TRUE(lot.run(R"(
        SetPersonData(2, 10, 77)
        SetPersonData(2, 256, 5)
        SetPersonData(2, -1, 5)
        Ten, Past, Negative = GetPersonData(2, 10), GetPersonData(2, 256), GetPersonData(2, -1)
    )")) << lot.call.message;
    EXPECT_EQ(lot.number("Ten"), 77);
    EXPECT_EQ(lot.number("Past"), 0);
    EXPECT_EQ(lot.number("Negative"), 0);
    // Comparing the whole block shows that the two dropped writes changed no other word.
    PersonData expected{};
    expected[10] = 77;
    EXPECT_EQ(*lot.zora().personData, expected);
}

TEST(ScriptObjects, readDefinitionFieldsAsSixteenBitsAndTheirPairsAsThirtyTwo) {
    ObjectsLot lot;
    SimObject& chair = lot.chair();
    // The definition held by the type in the code, which is separate from the copy in the chair.
    objd::ObjectDefinition& definition = lot.code.types.at(kChairGuid).definition;
    definition.words[5] = 0xFFFF;
    // The first word is the low half and the second the high half: 0x8001 and 0x0002 join to
    // 0x80010002, which is -2147418110 as a signed number.
    definition.words[70] = 0x0002;
    definition.words[71] = 0x8001;
    ASSERT_TRUE(lot.run(R"(
        Five = GetObjectDefinitionField(12648430, 5)
        Last = GetObjectDefinitionField(12648430, 107)
        Pair = GetObjectDefinitionField(12648430, 203)
        Guid = GetObjectDefinitionField(12648430, 202)
        local definition = ObjectDefinition.new(12648430)
        Field, Wide = definition:getField(5), definition:get32BitField(203)
    )")) << lot.call.message;
    EXPECT_EQ(lot.number("Five"), -1);
    // Field 107 is still accepted and gives 0, while 108 is refused with error 35 in the failure
    // table above.
    EXPECT_EQ(lot.number("Last"), 0); // past the definition's 80 fields
    EXPECT_EQ(lot.number("Pair"), static_cast<double>(std::int32_t(0x80010002)));
    EXPECT_EQ(lot.number("Guid"), static_cast<double>(kChairGuid));
    EXPECT_EQ(lot.number("Field"), -1);
    EXPECT_EQ(lot.number("Wide"), lot.number("Pair"));
    EXPECT_EQ(chair.definition.words[5], 0); // the object's own copy is not what is read
}

TEST(ScriptObjects, giveTextsOfTheGroupOrOfTheTypesGroup) {
    ObjectsLot lot;
    lot.code.texts[{test_lua::kGroup, 300}] = {"first", "second"};
    lot.code.texts[{0x7F00AAAA, 300}] = {"other"};
    // The third argument of GetString is the group, 2130750122 being 0x7F00AAAA. Texts are
    // numbered from 1, so 0 and 3 both miss the two stored ones and give an empty text.
    // GetStringBySelector takes a type's GUID instead and uses that type's group.
    ASSERT_TRUE(lot.run(R"(
        First = GetString(300, 1, 2130711092)
        Other = GetString(300, 1, 2130750122)
        None = GetString(300, 0, 2130711092)
        Absent = GetString(300, 3, 2130711092)
        Selected = GetStringBySelector(300, 2, 12648430)
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("First"), "first");
    EXPECT_EQ(lot.text("Other"), "other");
    EXPECT_EQ(lot.text("None"), "");
    EXPECT_EQ(lot.text("Absent"), "");
    EXPECT_EQ(lot.text("Selected"), "second");

    // An unknown GUID stops the script with a plain message and error code 0, not with one of the
    // numbered game errors.
    EXPECT_FALSE(lot.run("GetStringBySelector(300, 1, 48879)"));
    EXPECT_EQ(lot.call.message, "GetStringBySelector: no object type has GUID 0x0000BEEF");
    EXPECT_EQ(lot.call.errorCode, 0);

    // Without the code there are no texts to search, and the answer is an empty text.
    lot.withCode = false;
    ASSERT_TRUE(lot.run("Uncoded = GetString(300, 1, 2130711092)")) << lot.call.message;
    EXPECT_EQ(lot.text("Uncoded"), "");
}

TEST(ScriptObjects, copyArraysOutAndFillThemInTraversalOrder) {
    ObjectsLot lot;
    lot.chair().objectArrays = {{4, -5, 6}, {9, 9}};
    // Arrays are numbered from 0, as the calls show, but the copied table starts at 1 like any Lua
    // list.
    ASSERT_TRUE(lot.run(R"(
        local copy = GetObjectArrayCopy(1, 0)
        Copied = table.getn(copy) .. ":" .. copy[1] .. "," .. copy[2] .. "," .. copy[3]
        SetObjectArray(1, 0, {7, 70000, -1})
        SetObjectArray(1, 1, "not a table")
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Copied"), "3:4,-5,6");
    EXPECT_EQ(lot.chair().objectArrays[0], (std::vector<std::int16_t>{7, 4464, -1}));
    // Anything but a table empties the array, so the two nines are gone and no error is raised.
    EXPECT_TRUE(lot.chair().objectArrays[1].empty());
}

TEST(ScriptObjects, fillAnArrayWithAtMost32767Values) {
    ObjectsLot lot;
    // One value more than the limit of 32767, so the failure comes from the last value.
    EXPECT_EQ(failureOf(lot, R"(
        local values = {}
        for i = 1, 32768 do values[i] = 1 end
        SetObjectArray(1, 0, values))"),
              (Failure{155, "Too many array values."}));
    // The array is filled as the table is walked, so the values stored before the failure remain;
    // a script that catches the error finds the array changed.
    EXPECT_EQ(lot.chair().objectArrays[0].size(), 32767u);
}

} // namespace
} // namespace wrn::sim
