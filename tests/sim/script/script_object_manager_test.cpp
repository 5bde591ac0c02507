/*
 * Runs short Lua scripts against a small in-memory lot and checks what the ObjectManager methods
 * answer, how they fail and what they change. A test fills a ScriptLot, whose objects get ids
 * counting up from 1 in the order they are added, then runs a script and reads its globals back
 * with text() and number(). The listing tests go through idsOf, which turns a returned table into
 * a text such as "2,4". Clearing withWorld or withCode on the same lot then shows what scripts get
 * when there is no lot or no code to ask.
 */
#include "sim/script/script_api_fixture.h"
#include "sim/walking/headings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test_lua::Failure;
using test_lua::failureOf;
using test_lua::ScriptLot;

// Scripts write this GUID in decimal, either unsigned as 2147483658 or signed as -2147483638; both
// forms are the same 32 bits.
constexpr std::uint32_t kLampGuid = 0x8000000A; // its top bit set
// Appears in the scripts as 41242.
constexpr std::uint32_t kZoraGuid = 0x0000A11A;
constexpr std::uint32_t kDogGuid = 0x0000D066;
// An index into objectData. Listings without the include-all switch leave out objects that hold a
// nonzero value here, such as 1 or 5.
constexpr std::size_t kHiddenData = 56;
// An index into objectData. Multi-tile parts with the same value here are listed together.
constexpr std::size_t kGroupData = 19;

// The ids a script put into the global table `List`, joined with commas.
std::string listOf(ScriptLot& lot) {
    // An empty table gives an empty text, while a script error gives a text that matches no
    // expected list, so the Lua message shows up in the failed comparison.
    return lot.run("local out = '' for i, id in ipairs(List) do out = out .. (i > 1 and ',' or '') .. id end Out = out")
               ? lot.text("Out")
               : "(failed: " + lot.call.message + ")";
}

std::string idsOf(ScriptLot& lot, const std::string& expression) {
    // The table is stored by one run and read by the next, so globals must outlive a run.
    // Returning here on failure keeps a List left by an earlier case from being read as this one's
    // answer.
    if (!lot.run("List = " + expression)) return "(failed: " + lot.call.message + ")";
    return listOf(lot);
}

// Word 186 is what the species masks test, as bit 1 << species: species 1 answers to mask 2 and
// species 3 to mask 8.
void setSpecies(SimObject& zora, std::int16_t species) { zora.ensurePersonData()[186] = species; }

TEST(ObjectManager, verifiesIdsAndGuidsAndAnswersFalseWithoutWhatItNeeds) {
    ScriptLot lot;
    lot.add(kLampGuid);
    SavedNeighborhood saved;
    saved.neighbors[7].guid = kZoraGuid;
    lot.setNeighborhood(saved);
    // Asks for pairs of a known and an unknown value: object 1 and 2, neighbor 7 and 8, then the
    // lamp's GUID and 5. The answers are joined in that order, hence the alternating text below.
    const char* script = R"(
        local m = ObjectManager.new()
        Answers = tostring(m:verifyObjectId(1)) .. tostring(m:verifyObjectId(2)) .. tostring(m:verifyNeighborId(7))
            .. tostring(m:verifyNeighborId(8)) .. tostring(m:isValidObjectGUID(2147483658))
            .. tostring(m:isValidObjectGUID(5)))";
    ASSERT_TRUE(lot.run(script)) << lot.call.message;
    EXPECT_EQ(lot.text("Answers"), "truefalsetruefalsetruefalse");
    // Without a world and code the same questions are answered with false, not with a script
    // error.
    lot.withWorld = lot.withCode = false;
    ASSERT_TRUE(lot.run(script)) << lot.call.message;
    EXPECT_EQ(lot.text("Answers"), "falsefalsefalsefalsefalsefalse");
}

TEST(ObjectManager, givesGuidsSignedFromObjectsAndUnsignedFromDefinitions) {
    ScriptLot lot;
    lot.add(kLampGuid);
    ASSERT_TRUE(lot.run(R"(
        local m = ObjectManager.new()
        FromObject = m:getObjectGUIDFromObjectId(1)
        FromDefinitions = m:getObjectDefinitionGUIDs()[1]
    )")) << lot.call.message;
    // The object's GUID comes back as a signed number, 2147483658 - 4294967296 = -2147483638, so a
    // script can't compare the two results directly when the top bit is set.
    EXPECT_EQ(lot.number("FromObject"), -2147483638.0);
    EXPECT_EQ(lot.number("FromDefinitions"), 2147483658.0);
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getObjectGUIDFromObjectId(5)"),
              (Failure{155, "Could not find object!"}));
}

TEST(ObjectManager, findsTheFirstObjectOfAGuidHiddenOrNot) {
    ScriptLot lot;
    lot.world.remove(lot.add(kLampGuid)); // removed objects are passed over
    // The removed lamp keeps id 1, so this hidden one is 2, the Zora 3 and the visible lamp 4.
    // Expecting 2 proves that hiding does not matter to this search.
    lot.add(kLampGuid).objectData[kHiddenData] = 1;
    lot.addPerson(kZoraGuid).objectData[kHiddenData] = 4;
    lot.add(kLampGuid);
    ASSERT_TRUE(lot.run(R"(
        local m = ObjectManager.new()
        Lamp, Zora, NoZora = m:getObjectIdFromGUID(2147483658), m:getPersonIdFromGUID(41242),
            m:getPersonIdFromGUID(2147483658)
    )")) << lot.call.message;
    EXPECT_EQ(lot.number("Lamp"), 2);
    EXPECT_EQ(lot.number("Zora"), 3);
    // The lamp's GUID is known but belongs to no person, which gives 0. A GUID without any type,
    // 48879 below, is a failure instead.
    EXPECT_EQ(lot.number("NoZora"), 0);
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getObjectIdFromGUID(48879)"),
              (Failure{122, "Object Error running script!"}));
    lot.withWorld = false;
    ASSERT_TRUE(lot.run("Unlotted = ObjectManager.new():getObjectIdFromGUID(2147483658)")) << lot.call.message;
    EXPECT_EQ(lot.number("Unlotted"), 0);
}

TEST(ObjectManager, givesTheOctantFromOneObjectToAnother) {
    ScriptLot lot;
    SimObject& a = lot.add(kLampGuid);
    SimObject& b = lot.add(kLampGuid);
    // Positions count 65536 to a unit, so the distance from 2 * 65536 to 5 * 65536 is the 3.0f
    // handed to octant below.
    a.x = 2 * 65536, a.y = 2 * 65536;
    b.x = 5 * 65536, b.y = 2 * 65536;
    ASSERT_TRUE(lot.run("East = ObjectManager.new():getDirectionToObject(1, 2)")) << lot.call.message;
    b.x = 2 * 65536, b.y = 5 * 65536;
    ASSERT_TRUE(lot.run("South = ObjectManager.new():getDirectionToObject(1, 2)")) << lot.call.message;
    EXPECT_EQ(lot.number("East"), octant(3.0f, 0.0f));
    EXPECT_EQ(lot.number("South"), octant(0.0f, 3.0f));
    // Without this, the two checks above would also pass if octant gave one answer for every
    // direction.
    EXPECT_NE(lot.number("East"), lot.number("South"));
    // The message names the id that was not found, whether it is the first or the second argument.
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getDirectionToObject(7, 2)"),
              (Failure{155, "Could not find object: 7"}));
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getDirectionToObject(1, 9)"),
              (Failure{155, "Could not find object: 9"}));
}

TEST(ObjectManager, listsPersonsByTheSwitchAndMaskOnlyOfTheirOwnTypes) {
    ScriptLot lot;
    lot.add(kLampGuid);
    setSpecies(lot.addPerson(kZoraGuid), 1);
    SimObject& hidden = lot.addPerson(kZoraGuid);
    setSpecies(hidden, 1);
    hidden.objectData[kHiddenData] = 1;
    setSpecies(lot.addPerson(kDogGuid), 3);
    // The persons are 2, 3 (hidden) and 4, the dog. Mask 8 is 1 << 3 and leaves only the dog,
    // while a mask of 0 filters nothing instead of everything.
    const struct {
        const char* expression;
        const char* ids;
    } cases[] = {
        {"ObjectManager.new():getPersonIds()", "2,4"},           {"ObjectManager.new():getPersonIds(true)", "2,3,4"},
        {"ObjectManager.new():getPersonIds(1)", "2,4"}, // include-all only from a boolean
        {"ObjectManager.new():getPersonIds(true, 8)", "4"},      {"ObjectManager.new():getPersonIds(true, 2)", "2,3"},
        {"ObjectManager.new():getPersonIds(false, '8')", "2,4"}, // the mask only from a number
        {"ObjectManager.new():getPersonIds(false, 0)", "2,4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(lot, c.expression), c.ids) << c.expression;
    lot.withWorld = false;
    EXPECT_EQ(idsOf(lot, "ObjectManager.new():getPersonIds(true)"), "");
}

TEST(ObjectManager, listsObjectsByQuery) {
    ScriptLot lot;
    lot.add(kLampGuid).objectData[40] = 9;
    lot.add(kZoraGuid).objectData[kHiddenData] = 5;
    lot.add(kLampGuid).objectData[40] = 9;
    lot.add(kDogGuid).objectData[40] = 9;
    // The hidden object 2 matches word 40 as well, so in the rows for query 3 only the switch
    // decides whether it is listed.
    lot.world.find(2)->objectData[40] = 9;
    // The first argument picks the query: 0 or nothing lists all objects, 1 goes by GUID, signed
    // or not, and 3 by an objectData index and its value. The first boolean after it is the
    // include-all switch, so "false, true" still leaves out object 2.
    const struct {
        const char* expression;
        const char* ids;
    } cases[] = {
        {"ObjectManager.new():getObjectIds()", "1,3,4"},
        {"ObjectManager.new():getObjectIds(0, true)", "1,2,3,4"},
        {"ObjectManager.new():getObjectIds(1, -2147483638)", "1,3"},
        {"ObjectManager.new():getObjectIds(1, 41242, true)", "2"},
        {"ObjectManager.new():getObjectIds(3, 40, 9)", "1,3,4"},
        {"ObjectManager.new():getObjectIds(3, 40, 9, true)", "1,2,3,4"},
        // 40 and 9 are the numbers and true the switch; "x" and a third number are passed over.
        {"ObjectManager.new():getObjectIds(3, 40, 'x', 9, 1, true)", "1,2,3,4"},
        {"ObjectManager.new():getObjectIds(3, 40, 9, false, true)", "1,3,4"},
        {"ObjectManager.new():getObjectIds(3, 40, '9', 'x')", ""}, // a text is no number
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(lot, c.expression), c.ids) << c.expression;
    // Word 114 is refused with error 7 even though objectData has 128 words.
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getObjectIds(3, 114, 0)"),
              (Failure{7, "Object Error running script!"}));
    // An unsupported query ends the script with code 0, and its name stays in lot.call for the
    // check that follows.
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getObjectIds(4)"), (Failure{0, "unsupported script function"}));
    EXPECT_EQ(lot.call.unsupportedName, "ObjectManager:getObjectIds(kQuery_ByAccessibleRooms)");
    lot.withWorld = false;
    EXPECT_EQ(idsOf(lot, "ObjectManager.new():getObjectIds(0, true)"), "");
    EXPECT_EQ(idsOf(lot, "ObjectManager.new():getObjectIds(3, 40, 9)"), "");
}

TEST(ObjectManager, listsTheVisiblePartsOfAMultiTileObjectFromTheHighestId) {
    ScriptLot lot;
    constexpr std::uint32_t kPartGuid = 0x00BA0000;
    lot.add(kLampGuid);
    // The parts get ids 2 to 5, after the lamp. Of these, 4 is then hidden and 5 moved to another
    // group, so 2 and 3 remain for a plain listing.
    for (int part = 0; part < 4; ++part) {
        // This definition word makes the object a part. The lamp added last has the same group
        // value but lacks the word, and stays out of the lists.
        SimObject& made = lot.add(kPartGuid, {{test::objd_word::kMultiTileMaster, 1}});
        made.objectData[kGroupData] = 2;
    }
    lot.world.find(4)->objectData[kHiddenData] = 1;
    lot.world.find(5)->objectData[kGroupData] = 3; // another group
    lot.add(kLampGuid).objectData[kGroupData] = 2; // no part
    EXPECT_EQ(idsOf(lot, "ObjectManager.new():getObjectIds(2, 2)"), "3,2");
    // Any part can stand for the whole: asking with 3 finds the same group as asking with 2, here
    // with the hidden 4 included.
    EXPECT_EQ(idsOf(lot, "ObjectManager.new():getObjectIds(2, 3, true)"), "4,3,2");
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getObjectIds(2)"),
              (Failure{155, "Missing object id parameter searching for parts of multi-tile object."}));
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getObjectIds(2, 40)"), (Failure{155, "Could not find object: 40"}));
    EXPECT_EQ(failureOf(lot, "ObjectManager.new():getObjectIds(2, 1)"),
              (Failure{155, "Object is not a multi-tile object."}));
}

TEST(ObjectManager, listsNeighborsByTheirSpecies) {
    ScriptLot lot;
    constexpr std::uint32_t kKeptGuid = 0x0000FA17;
    // The type is known to the code without any object of it on the lot. Neighbor 6 is matched to
    // it by GUID, 0xFA17 in word 14, and is missing from every list below.
    lot.code.addType(ScriptLot::typeOf(test::definitionOf({{9, 17}, {14, 0xFA17}})));
    SavedNeighborhood saved;
    auto neighbor = [&](std::int16_t id, std::uint32_t guid, std::int16_t species) {
        saved.neighbors[id].guid = guid;
        // With 187 words, index 186 is the last one. Neighbor 9 is cut to 186 words further down,
        // loses its species 3 and so answers to mask 1, not 8.
        saved.neighbors[id].personData.assign(187, 0);
        saved.neighbors[id].personData[186] = species;
    };
    neighbor(3, kZoraGuid, 1);
    neighbor(5, kDogGuid, 3);
    neighbor(6, kKeptGuid, 1); // kept only for the family tree by its type
    neighbor(8, kZoraGuid, 1);
    neighbor(9, kZoraGuid, 3);
    saved.neighbors[9].personData.resize(186); // too short: species 0
    neighbor(11, kZoraGuid, 1);
    neighbor(12, kZoraGuid, 31);
    lot.setNeighborhood(saved);
    // Changes the World after the neighborhood was handed over: 8 disappears from the lists
    // although its saved data would match mask 2.
    lot.world.unlinkNeighbor(8);
    (*lot.world.neighborPersonData(11))[186] = 3; // the World's own copy wins
    // A mask is cut to a whole number: 2.9 becomes 2 and finds species 1, where rounding to 3
    // would also set bit 0 and add neighbor 9. Mask 0 and a text both filter nothing.
    const struct {
        const char* expression;
        const char* ids;
    } cases[] = {
        {"ObjectManager.new():getNeighborIds()", "3,5,9,11,12"},
        {"ObjectManager.new():getNeighborIds(0)", "3,5,9,11,12"},
        {"ObjectManager.new():getNeighborIds(8)", "5,11"},
        {"ObjectManager.new():getNeighborIds(2.9)", "3"},
        {"ObjectManager.new():getNeighborIds(1)", "9"},
        {"ObjectManager.new():getNeighborIds(-2147483648.5)", "12"},
        // Outside the range the mask is -2147483648 (bit 31) rather than wrapped to 1.
        {"ObjectManager.new():getNeighborIds(4294967297)", "12"},
        {"ObjectManager.new():getNeighborIds(-4294967295)", "12"},
        {"ObjectManager.new():getNeighborIds('8')", "3,5,9,11,12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(lot, c.expression), c.ids) << c.expression;
    lot.withWorld = false;
    EXPECT_EQ(idsOf(lot, "ObjectManager.new():getNeighborIds()"), "");
}

// A chain of containers, each holding the next in its first slot.
std::vector<SimObject*> chainOf(ScriptLot& lot, int length) {
    // The pointers are kept while more objects are added, so this relies on add() leaving earlier
    // objects where they are.
    std::vector<SimObject*> chain;
    for (int i = 0; i < length; ++i) {
        chain.push_back(&lot.add(kLampGuid, {}, 1));
        // A valid place on the grid, so that the deletion has something visible to undo.
        chain.back()->x = chain.back()->y = 65536;
        chain.back()->onGrid = true;
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->slotContents[0] = chain[i + 1]->id;
        // Containment is recorded on both sides: the holder's slot has the id of the held object,
        // whose word 2 has the holder's id and word 3 the slot number.
        chain[i + 1]->objectData[2] = chain[i]->id;
        chain[i + 1]->objectData[3] = 0;
    }
    return chain;
}

TEST(ObjectManager, deletesObjectsWithTheirContentsSixteenLevelsDown) {
    ScriptLot lot;
    std::vector<SimObject*> chain = chainOf(lot, 20);
    // Drops the marks left by the setup, so that what is found afterwards comes from the deletion.
    lot.world.changedIds.clear();
    ASSERT_TRUE(lot.run("Answer = ObjectManager.new():removeObjectInstance(1)")) << lot.call.message;
    EXPECT_EQ(lot.number("Answer"), 1);
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        // Depth 0 is the object named in the call, so 17 objects go, ids 1 to 17, and the last
        // three of the 20 stay untouched.
        bool deleted = depth <= 16;
        EXPECT_EQ(chain[depth]->removed, deleted) << depth;
        EXPECT_EQ(chain[depth]->x, deleted ? -65536 : 65536) << depth;
        EXPECT_EQ(chain[depth]->onGrid, !deleted) << depth;
        EXPECT_EQ(lot.world.changedIds.contains(chain[depth]->id), deleted) << depth;
    }
    // The deepest deleted object was taken out of its container's slot; what it held stays in its own.
    EXPECT_EQ(chain[16]->objectData[2], 0);
    EXPECT_EQ(chain[16]->slotContents[0], chain[17]->id);
}

TEST(ObjectManager, takesAZoraOutOfTheDeletedTableAndLeavesAMissingIdAlone) {
    ScriptLot lot;
    SimObject& table = lot.add(kLampGuid, {}, 2);
    SimObject& zora = lot.addPerson(kZoraGuid);
    table.slotContents[1] = zora.id;
    zora.objectData[2] = table.id;
    zora.objectData[3] = 1;
    // Deleting an id that does not exist still answers 1, so the answer does not tell a script
    // whether anything was removed.
    ASSERT_TRUE(lot.run("Missing = ObjectManager.new():removeObjectInstance(30)")) << lot.call.message;
    EXPECT_EQ(lot.number("Missing"), 1);
    EXPECT_FALSE(table.removed);
    ASSERT_TRUE(lot.run("Answer = ObjectManager.new():removeObjectInstance(1)")) << lot.call.message;
    EXPECT_TRUE(table.removed);
    // A person is not deleted along with its container but only released from it.
    EXPECT_FALSE(zora.removed);
    EXPECT_EQ(zora.objectData[2], 0);
    // The slot number is reset to -1 because 0 is a real slot.
    EXPECT_EQ(zora.objectData[3], -1);
    lot.withWorld = false;
    ASSERT_TRUE(lot.run("Unlotted = ObjectManager.new():removeObjectInstance(2)")) << lot.call.message;
    EXPECT_EQ(lot.number("Unlotted"), 1);
}

TEST(ObjectManager, deletesObjectsThatHoldEachOtherOnce) {
    ScriptLot lot;
    // All holders must exist before the slots are filled, since each slot needs the id of an
    // object made in this loop.
    std::vector<SimObject*> holders;
    for (int i = 0; i < 6; ++i)
        holders.push_back(&lot.add(kLampGuid, {}, 6));
    // Every holder holds every other one: without the mark the walk would fan out on every level.
    for (SimObject* holder : holders)
        for (std::size_t slot = 0; slot < holders.size(); ++slot)
            holder->slotContents[slot] = holders[slot]->id;
    // Each holder also has its own id in a slot. With six slots and 16 levels, an unmarked walk
    // would make 6^16 visits on the last level alone, about 2.8 million million.
    ASSERT_TRUE(lot.run("ObjectManager.new():removeObjectInstance(1)")) << lot.call.message;
    for (SimObject* holder : holders)
        EXPECT_TRUE(holder->removed) << holder->id;
}

} // namespace
} // namespace wrn::sim
