/*
 * Checks the Lua classes Neighborhood and NeighborhoodManager against one prepared save. LotsLot
 * fills a SavedNeighborhood with lots, neighbors and neighborhood records and hands it to the
 * world; each test then evaluates Lua expressions through answer() or checks how a snippet fails
 * through failureOf(). Some answers come from the saved data and others from objects placed on the
 * lot, so the tests change both between questions. Object ids follow the order of the add and door
 * calls, and the expressions name objects by those ids.
 */
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace wrn::sim {
namespace {

using test_lua::Failure;
using test_lua::failureOf;
using test_lua::ScriptLot;

constexpr std::uint32_t kDoorGuid = 0x0000D002;
constexpr std::uint32_t kAnnGuid = 0x0000A11A;
constexpr std::int16_t kAnn = 3, kBob = 4, kCy = 5;

// Builds a neighborhood record whose four smallValues differ from each other, so a season read
// from the wrong quadrant shows: quadrant 3 must give 7.
nhoodid::NeighborhoodId record(std::string name, std::uint32_t type, std::string second, std::uint32_t kind = 0) {
    nhoodid::NeighborhoodId made;
    made.name = std::move(name);
    made.type = type;
    made.secondName = std::move(second);
    made.kind = kind;
    made.smallValues = {4, 5, 6, 7};
    return made;
}

// Lot 10 is an apartment base with two apartments, 11 an apartment of it, 12 a plain lot, 13 a witch's lot.
struct LotsLot : ScriptLot {
    // Everything is put into the local save first and passed to setNeighborhood as a whole. The
    // world's lotType and currentLot are set separately, and tests change them without touching
    // the save.
    LotsLot() {
        SavedNeighborhood saved;
        saved.lotsWithPackages = {10};
        // An entry here is what makes a lot exist for the getters. Lot 99 has an owner below but
        // no type, so asking for its owner fails.
        saved.lotTypes = {{10, 8}, {11, 9}, {12, 1}, {13, 10}};
        saved.lotOwners = {{10, 77}, {99, 5}};
        saved.apartmentBaseLots = {{11, 10}};
        // Each row is one apartment: its lot, family, control room and roommate id. Lot 11 reaches
        // these rows through its base lot 10, so its second family is 32.
        saved.lotApartments[10] = {{21, 31, 41, 51}, {22, 32, 42, 52}};
        saved.lotNeighborhoods = {{10, 1}, {12, 2}};
        saved.neighbors[kAnn].guid = kAnnGuid;
        saved.neighbors[kAnn].personData.assign(62, 0);
        // Value 61 is the neighbor's door key. Ann's 31999 and Bob's 32000 sit on either side of
        // the limit from which a door must also name the resident; the 62 values make 61 the last
        // index.
        saved.neighbors[kAnn].personData[61] = 31999;
        saved.neighbors[kBob].guid = 0xB0B;
        saved.neighbors[kBob].personData.assign(62, 0);
        saved.neighbors[kBob].personData[61] = 32000;
        saved.neighbors[kCy].guid = 0xC1;
        saved.neighbors[kCy].personData.assign(62, 0);
        saved.neighbors[kCy].personData[61] = 31998;
        auto records = std::make_shared<NeighborhoodRecords>();
        (*records)[1] = record("N001", 1, "main");
        (*records)[2] = record("N001", 2, "college", 3);
        (*records)[3] = record("N001", 2, "", 3); // no second text
        (*records)[4] = record("N002", 2, "other");
        (*records)[5] = record("N001", 9, "odd");
        // Records 20 to 27 cover types 0 to 7 for the type names. They are left out of the N001
        // list below, so they don't change the counts.
        for (std::uint32_t type = 0; type <= 7; ++type)
            (*records)[20 + type] = record("N003", type, "named");
        saved.neighborhoodRecords = records;
        auto byName = std::make_shared<NeighborhoodsByName>();
        (*byName)["N001"] = {1, 2, 5, 3};
        saved.neighborhoodsByName = byName;
        // Makes record 1 the current neighborhood, which gives the current type "primary" and
        // selects the N001 list for counts and ids.
        saved.neighborhoodId = 1;
        setNeighborhood(saved);
        world.lotType = 8;
        world.currentLot = 10;
    }
    // An apartment door with the key and the resident in attributes 13 and 15.
    SimObject& door(std::int16_t key, std::int16_t resident) {
        SimObject& made = add(kDoorGuid, {{75, 204}});
        made.objectData[59] = 26;
        // Seventeen attributes, so indexes 13 and 15 exist; tests shorten the list afterwards to
        // reach the cases of incomplete doors.
        made.attributes.assign(17, 0);
        made.attributes[13] = key;
        made.attributes[15] = resident;
        return made;
    }
    // Evaluates one Lua expression with n and m ready as the two objects and returns its tostring
    // text, so nil and booleans can be compared as well. A failed run comes back as text holding
    // the message, which then shows up in the mismatch instead of a stale Out.
    std::string answer(const std::string& expression) {
        if (!run("local n = Neighborhood.new() local m = NeighborhoodManager.new() Out = tostring(" + expression + ")"))
            return "(failed: " + call.message + call.unsupportedName + ")";
        return text("Out");
    }
};

// Covers the lot getters on a full save, then their failures, then what remains when the current
// lot, the neighborhood or the world is absent. Index 0 is the first entry in the apartment lists,
// while getLotIdsInAllNeighborhoods counts from 1 and has lot 13 as its fourth.
TEST(ScriptNeighborhood, answersAboutTheNeighborhoodsLots) {
    LotsLot lot;
    const struct {
        const char* expression;
        const char* answer;
    } cases[] = {
        {"n:isValidLot(10)", "true"},
        {"n:isValidLot(11)", "false"},
        {"n:getLotType(11)", "9"},
        {"n:getLotOwner(10)", "77"},
        {"n:getLotOwner(12)", "0"},
        {"n:getAptBaseLot(11)", "10"},
        {"n:getAptBaseLot(12)", "0"},
        {"n:getApartmentLinkedLots(10)[0] .. ',' .. n:getApartmentLinkedLots(10)[1]", "21,22"},
        {"n:getApartmentLinkedLots(10)[2]", "nil"},
        {"n:getApartmentLinkedFamilies(11)[1]", "32"}, // an apartment answers for its base
        {"n:getApartmentLinkedControlRooms(10)[0]", "41"},
        {"n:getRoommateId(10)[1]", "52"},
        {"table.getn(n:getApartmentLinkedLots(12)) + (n:getApartmentLinkedLots(12)[0] or 0)", "0"},
        {"n:getNeighborhoodIdFromLotId(12)", "2"},
        {"n:getWitchLotType()", "0"},
        {"table.getn(n:getLotIdsInAllNeighborhoods())", "4"},
        {"n:getLotIdsInAllNeighborhoods()[4]", "13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.answer(c.expression), c.answer) << c.expression;

    const struct {
        const char* snippet;
        const char* message;
    } failures[] = {
        {"Neighborhood.new():getLotType(99)", "Lot with id 99 does not exist!"}, // an owner entry is not enough
        {"Neighborhood.new():getLotOwner(99)", "Lot with id 99 does not exist!"},
        {"Neighborhood.new():getAptBaseLot(98)", "Lot with id 98 does not exist!"},
        {"Neighborhood.new():getRoommateId(98)", "Lot with id 98 does not exist!"},
        {"Neighborhood.new():getNeighborhoodIdFromLotId(11)", "Unable to find associated neighborhood for lot 11!"},
    };
    for (const auto& c : failures)
        EXPECT_EQ(failureOf(lot, c.snippet), (Failure{155, c.message})) << c.snippet;

    // world.lotType is still 8 here, so the type 10 in the message comes from the saved entry of
    // the current lot.
    lot.world.currentLot = 13;
    EXPECT_EQ(failureOf(lot, "Neighborhood.new():getWitchLotType()"), (Failure{0, "unsupported script function"}));
    EXPECT_EQ(lot.call.unsupportedName, "Neighborhood:getWitchLotType on a lot of type 10");
    lot.world.currentLot = 14;
    EXPECT_EQ(failureOf(lot, "Neighborhood.new():getWitchLotType()"), (Failure{155, "Lot with id 14 does not exist!"}));
    // Without a current lot the getter looks up lot 0, which has no type entry and fails like any
    // unknown lot.
    lot.world.currentLot.reset();
    EXPECT_EQ(failureOf(lot, "Neighborhood.new():getWitchLotType()"), (Failure{155, "Lot with id 0 does not exist!"}));
    LotsLot withoutNeighborhood;
    // A missing neighborhood and, below, a missing world both make isValidLot answer false instead
    // of stopping the script.
    withoutNeighborhood.world.setNeighborhood(nullptr);
    EXPECT_EQ(withoutNeighborhood.answer("n:isValidLot(10)"), "false");
    lot.withWorld = false;
    EXPECT_EQ(lot.answer("n:isValidLot(10)"), "false");
    EXPECT_EQ(lot.answer("table.getn(n:getLotIdsInAllNeighborhoods())"), "0");
    // Unlike the validity check and the list, getLotType has no neutral answer and fails even for
    // lot 10, which the save knows.
    EXPECT_EQ(failureOf(lot, "Neighborhood.new():getLotType(10)"), (Failure{155, "Lot with id 10 does not exist!"}));
}

// Walks one door and one person through the lot types and the person's data. The door is object 1
// and the person object 2.
TEST(ScriptNeighborhood, tellsDoorsResidentsAndRoommates) {
    LotsLot lot;
    SimObject& door = lot.door(31999, 0);
    SimObject& person = lot.add(0xC0DE, {{9, 2}});
    PersonData& data = person.ensurePersonData();
    // Bit 11 of value 84 marks a roommate. With value 32 still 0 the person counts as a roommate;
    // setting that value to 8 below turns the same person into a resident.
    data[84] = 1 << 11;
    const struct {
        const char* expression;
        const char* answer;
    } cases[] = {
        {"n:isApartmentDoor(1)", "true"}, {"n:isApartmentDoor(2)", "false"},     {"n:isRoommate(2)", "true"},
        {"n:isRoommate(1)", "false"},     {"n:isApartmentResident(2)", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.answer(c.expression), c.answer) << c.expression;
    data[32] = 8;
    EXPECT_EQ(lot.answer("n:isRoommate(2)"), "false"); // a visitor value other than 0
    EXPECT_EQ(lot.answer("n:isApartmentResident(2)"), "true");
    // On a lot of type 1 neither the door nor the resident counts, although their own data is
    // unchanged.
    lot.world.lotType = 1;
    EXPECT_EQ(lot.answer("n:isApartmentDoor(1)"), "false");
    EXPECT_EQ(lot.answer("n:isApartmentResident(2)"), "false");
    lot.world.lotType = 9;
    lot.world.remove(door);
    EXPECT_EQ(lot.answer("n:isApartmentDoor(1)"), "true"); // a removed door is still a door
}

// A door belongs to a neighbor when attribute 13 equals the neighbor's key; from key 32000 on,
// attribute 15 must name the neighbor too. getNIDsApartment returns the id of a matching door or
// 0, so for Bob it passes over door 3 and finds 4. Neighbor 8 isn't in the save and gets 0 and
// false.
TEST(ScriptNeighborhood, findsANeighborsApartmentDoor) {
    LotsLot lot;
    lot.door(1, 1);        // 1: nobody's key
    lot.door(31999, 0);    // 2: Ann's key, below 32000: hers whatever attribute 15 holds
    lot.door(32000, 99);   // 3: Bob's key, but another resident
    lot.door(32000, kBob); // 4: Bob's key and Bob the resident
    const struct {
        const char* expression;
        const char* answer;
    } cases[] = {
        {"n:isNeighborsApartment(3, 2)", "true"},
        {"n:isNeighborsApartment(3, 1)", "false"},
        {"n:isNeighborsApartment(4, 3)", "false"},
        {"n:isNeighborsApartment(4, 4)", "true"},
        {"n:getNIDsApartment(3)", "2"},
        {"n:getNIDsApartment(4)", "4"},
        {"n:getNIDsApartment(8)", "0"},
        {"n:isNeighborsApartment(8, 2)", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.answer(c.expression), c.answer) << c.expression;

    // On the lot, Ann's person gives the key and the resident.
    SimObject& ann = lot.add(kAnnGuid, {{9, 2}});
    PersonData& data = ann.ensurePersonData();
    // The saved key 31999 no longer applies, so door 2 stops being hers. Door 6 doesn't have key 5
    // either, but its resident 7 equals her value 31, and that match counts once the roommate bit
    // is set.
    data[61] = 5;
    data[31] = 7;
    lot.door(6, 7); // 6: another key, Ann's resident
    EXPECT_EQ(lot.answer("n:isNeighborsApartment(3, 2)"), "false");
    EXPECT_EQ(lot.answer("n:isNeighborsApartment(3, 6)"), "false"); // without the roommate bit
    data[84] = 1 << 11;
    EXPECT_EQ(lot.answer("n:isNeighborsApartment(3, 6)"), "true");
    EXPECT_EQ(lot.answer("n:getNIDsApartment(3)"), "6");

    // A door of fewer than 16 attributes is nobody's.
    SimObject& shortDoor = lot.door(31998, 0); // 7: Cy's key
    // Cy's key is below 32000, so the resident wouldn't matter, yet the door is passed over until
    // index 15 exists.
    shortDoor.attributes.resize(15);
    EXPECT_EQ(lot.answer("n:getNIDsApartment(5)"), "0");
    shortDoor.attributes.resize(16);
    EXPECT_EQ(lot.answer("n:getNIDsApartment(5)"), "7");

    // Door 8 has Ann's key and resident but one attribute fewer than door() makes. Asking about it
    // directly raises error 6 instead of answering false.
    lot.door(5, 7).attributes.resize(16);
    EXPECT_EQ(failureOf(lot, "Neighborhood.new():isNeighborsApartment(3, 8)"),
              (Failure{6, "Object Error running script!"}));
    // isNeighborsApartment needs a live object: door 2 can't be found once removed, whereas
    // isApartmentDoor still answers true for a removed door.
    lot.world.remove(*lot.world.find(2));
    EXPECT_EQ(failureOf(lot, "Neighborhood.new():isNeighborsApartment(3, 2)"),
              (Failure{155, "Could not find object: 2"}));
}

// Covers type names, seasons, counts and ids. A count starts from the four N001 ids and drops
// record 3 for its empty second text, leaving 1, 2 and 5. Asking for 'university' keeps record 2
// alone, and the optional second argument must then equal its kind, 3. 'Primary' isn't recognised
// because of its capital, so the type filter falls away and the count is 3.
TEST(ScriptNeighborhoodManager, answersAboutTheSaveFoldersNeighborhoods) {
    LotsLot lot;
    const struct {
        const char* expression;
        const char* answer;
    } cases[] = {
        {"m:isValidNeighborhood(2)", "true"},
        {"m:isValidNeighborhood(6)", "false"},
        {"m:getNeighborhoodType(2)", "university"},
        {"m:getNeighborhoodType(5)", "unknown"},
        {"m:getNeighborhoodType(6)", "unknown"},
        {"m:getNeighborhoodType(20) .. ',' .. m:getNeighborhoodType(21) .. ',' .. m:getNeighborhoodType(22) .. ',' .. "
         "m:getNeighborhoodType(23) .. ',' .. m:getNeighborhoodType(24) .. ',' .. m:getNeighborhoodType(25) .. ',' .. "
         "m:getNeighborhoodType(26) .. ',' .. m:getNeighborhoodType(27)",
         "unknown,primary,university,downtown,suburb,asia,mountains,tropics"},
        {"m:getCurrentNeighborhoodType()", "primary"},
        {"m:getSeasonOfQuadrant(2, 3)", "7"},
        {"m:getSeasonOfQuadrant(6, 9)", "-1"},              // no record: before the quadrant is looked at
        {"m:getNumNeighborhoodsOfType('university')", "1"}, // not the one without a second text, nor N002's
        {"m:getNumNeighborhoodsOfType('university', 3)", "1"},
        {"m:getNumNeighborhoodsOfType('university', 4)", "0"},
        {"m:getNumNeighborhoodsOfType('Primary')", "3"}, // an unknown name counts every type
        {"m:getNumNeighborhoodsOfType()", "3"},
        {"m:getNeighborhoodIds()[1] .. m:getNeighborhoodIds()[2] .. m:getNeighborhoodIds()[3] .. "
         "m:getNeighborhoodIds()[4]",
         "1253"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lot.answer(c.expression), c.answer) << c.expression;
    // Record 2 exists, so here the quadrant is examined, and 4 lies past the four stored seasons.
    EXPECT_EQ(failureOf(lot, "NeighborhoodManager.new():getSeasonOfQuadrant(2, 4)"),
              (Failure{0, "unsupported script function"}));
    EXPECT_EQ(lot.call.unsupportedName, "getSeasonOfQuadrant outside quadrants 0-3");
    lot.withWorld = false;
    EXPECT_EQ(lot.answer("m:getCurrentNeighborhoodType()"), "unknown");
    EXPECT_EQ(lot.answer("m:getNumNeighborhoodsOfType('university')"), "0");
    EXPECT_EQ(lot.answer("table.getn(m:getNeighborhoodIds())"), "0");
}

} // namespace
} // namespace wrn::sim
