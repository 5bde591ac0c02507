/*
 * Checks the Lua classes CachedFamily, CachedNeighbor and CachedPerson and the global neighbor
 * functions. NeighborsLot supplies saved neighbors, a family and the types and age data behind
 * them; PersonLot builds on it with a live person who has a queue. Tests run Lua that leaves
 * results in globals, read these back with text() or number(), and check the world's own state
 * where a script changes it. Failures are compared by code and message, and calls that aren't
 * supported also by the name they report.
 */
#include "formats/code/ttab.h"
#include "sim/core/code_source.h"
#include "sim/script/script_api_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test_lua::Failure;
using test_lua::failureOf;
using test_lua::kRanToItsEnd;
using test_lua::ScriptLot;

constexpr std::uint32_t kAnnGuid = 0x0000A11A;
constexpr std::uint32_t kBobGuid = 0x00000B0B; // a neighbor whose GUID names no type
constexpr std::uint32_t kKeptGuid = 0x0000FA17;
constexpr std::uint32_t kAnnGroup = 0x7F00A000;
constexpr std::uint32_t kLampGuid = 0x00001A4B;
constexpr std::int16_t kAnn = 3, kBob = 4, kKept = 6;
constexpr std::uint32_t kFamily = 20;

// Neighbors Ann (3), Bob (4) and a family-tree-only one (6), in family 20; Ann's type has age data.
struct NeighborsLot : ScriptLot {
    // The three neighbors differ in what stands behind them: Ann has saved data, a type and age
    // data, Bob has no type, and the third has a type whose value 9 is 17 instead of 2.
    NeighborsLot() {
        SavedNeighborhood saved;
        saved.neighbors[kAnn].guid = kAnnGuid;
        saved.neighbors[kAnn].personData.assign(240, 0);
        saved.neighbors[kAnn].personData[5] = 55;
        // The list is longer than scripts may reach: index 231 exists and holds 9, but reading it
        // must give 0. This shows that the limit doesn't come from the size of the list.
        saved.neighbors[kAnn].personData[231] = 9;
        saved.neighbors[kBob].guid = kBobGuid;
        saved.neighbors[kKept].guid = kKeptGuid;
        saved.familyLots[kFamily] = 100;
        saved.familyCurrentLots[kFamily] = 101;
        saved.familyLastSavedFunds[kFamily] = 5000;
        // Funds alone don't make a family, so CachedFamily.new(21) must fail.
        saved.familyLastSavedFunds[21] = 7; // of a family without a lot entry
        // Five entries in all, which is what getNumMembers reports. getMembers turns GUIDs into
        // neighbor ids and keeps two of them, Ann and Bob.
        saved.familyMembers[kFamily] = {kAnnGuid, 0, 0xDEAD, kKeptGuid, kBobGuid};
        setNeighborhood(saved);
        code.addType(typeOf(test::definitionOf({{9, 2}, {14, kAnnGuid}}), kAnnGroup));
        code.addType(typeOf(test::definitionOf({{9, 17}, {14, kKeptGuid}}), kAnnGroup));
        // Gives the outfit colours one numbered hair id, one id with capital letters and one text
        // that is no id at all.
        code.ages[kAnnGroup] = {{"haircolor", "00000003-0000-0000-0000-000000000000"},
                                {"skincolor", "6BAF064A-85AD-4E37-8D81-A987E9F8DA46"},
                                {"eyecolor", "a colour of its own"}};
    }
};

// Reads a family through its getters, then calls some of them with nil as self, where the ids and
// counts are 0 and the member list is empty. The vacation lot is 0 because the save sets none.
TEST(CachedFamily, answersFromTheNeighborhoodAndTheWorld) {
    NeighborsLot lot;
    ASSERT_TRUE(lot.run(R"(
        local f = CachedFamily.new(20)
        Answers = f:getId() .. "," .. f:getLotId() .. "," .. f:getCurrentLotId() .. "," .. f:getVacationLotId()
            .. "," .. f:getNumMembers() .. "," .. f:getLastSavedFunds()
        local members = f:getMembers()
        Members = table.getn(members) .. ":" .. members[1] .. "," .. members[2]
        Without = CachedFamily.getId(nil) .. "," .. CachedFamily.getNumMembers(nil) .. ","
            .. table.getn(CachedFamily.getMembers(nil)) .. "," .. CachedFamily.getLotId(nil)
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Answers"), "20,100,101,0,5,5000");
    EXPECT_EQ(lot.text("Members"), "2:3,4"); // no 0, no unknown GUID, no family-tree-only neighbor
    EXPECT_EQ(lot.text("Without"), "0,0,0,0");

    // The world's own figure takes the place of the saved 5000.
    lot.world.setFamilyLastSavedFunds(kFamily, 42);
    ASSERT_TRUE(lot.run("Funds = CachedFamily.new(20):getLastSavedFunds()")) << lot.call.message;
    EXPECT_EQ(lot.number("Funds"), 42);
    EXPECT_EQ(failureOf(lot, "CachedFamily.new(21)"), (Failure{154, "Object Error running script!"}));
    EXPECT_EQ(failureOf(lot, "CachedFamily.new(-1)"), (Failure{154, "Object Error running script!"}));
}

// Index 231 and negative indexes lie outside the data a script can reach: the write to 231 is
// ignored without an error and the reads give 0. The GUID is compared in decimal, and 0xA11A is
// 41242.
TEST(CachedNeighbor, readsAndChangesTheWorldsCopy) {
    NeighborsLot lot;
    ASSERT_TRUE(lot.run(R"(
        local n = CachedNeighbor.new(3)
        n:setPersonData(5, 66)
        n:setPersonData(231, 1)
        Data = n:getPersonData(5) .. "," .. n:getPersonData(231) .. "," .. n:getPersonData(-1)
        Guid = n:getGUID() .. "," .. CachedNeighbor.getGUID(nil)
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Data"), "66,0,0");
    EXPECT_EQ(lot.text("Guid"), "41242,0");
    // The script's 66 went to the world's copy, so the saved neighborhood must still hold 55.
    EXPECT_EQ(lot.world.neighborhood->neighbors.at(kAnn).personData[5], 55);
    EXPECT_EQ(failureOf(lot, "CachedNeighbor.new(5)"), (Failure{55, "Object Error running script!"}));
}

TEST(CachedNeighbor, numbersEachOfTheSixHairColoursAfterLowerCasingIt) {
    NeighborsLot lot;
    const char* ids[] = {"00000001-0000-0000-0000-000000000000", "00000002-0000-0000-0000-000000000000",
                         "00000003-0000-0000-0000-000000000000", "00000004-0000-0000-0000-000000000000",
                         "00000005-0000-0000-0000-000000000000", "00000006-0000-0000-0000-000000000000"};
    for (int i = 0; i < 6; ++i) {
        // Replaces the age data between runs, so the property has to be read anew for each
        // CachedNeighbor.
        lot.code.ages[kAnnGroup]["haircolor"] = ids[i];
        ASSERT_TRUE(lot.run("Result = CachedNeighbor.new(3):getOutfitProperty(0, 0)")) << lot.call.message;
        // The numbers begin at 2: the first id gives 2 and the sixth gives 7.
        EXPECT_EQ(lot.number("Result"), i + 2) << ids[i];
    }
}

// Properties 0, 1, 2, 8 and 12 are answered without a live lot. For others the world's
// neighborOutfitProperty callback is asked, and if it is unset or returns nothing the script stops
// as unsupported.
TEST(CachedNeighbor, givesOutfitColoursFromTheAgeDataAndAsksTheLiveLotForTheRest) {
    NeighborsLot lot;
    const struct {
        int property;
        double result;
    } colours[] = {{0, 4}, {1, 6}, {2, 1}, {8, 0}, {12, 0}};
    for (const auto& c : colours) {
        ASSERT_TRUE(lot.run("Result = CachedNeighbor.new(3):getOutfitProperty(0, " + std::to_string(c.property) + ")"))
            << lot.call.message;
        EXPECT_EQ(lot.number("Result"), c.result) << c.property;
    }
    EXPECT_EQ(failureOf(lot, "CachedNeighbor.new(3):getOutfitProperty(0, 3)"),
              (Failure{0, "unsupported script function"}));
    EXPECT_EQ(lot.call.unsupportedName, "CachedNeighbor:getOutfitProperty 3");
    // Answers for Ann and property 5 with ten times the outfit, so the result also proves that the
    // outfit number was passed on.
    lot.world.neighborOutfitProperty = [](std::int16_t neighbor, std::int32_t outfit, std::uint16_t property) {
        return neighbor == kAnn && property == 5 ? std::optional<std::int16_t>(outfit * 10) : std::nullopt;
    };
    // The property is cut to 16 bits: 65541 is 65536 + 5, so the callback sees 5 and returns 2 *
    // 10.
    ASSERT_TRUE(lot.run("Asked = CachedNeighbor.new(3):getOutfitProperty(2, 65541)")) << lot.call.message;
    EXPECT_EQ(lot.number("Asked"), 20);
    EXPECT_EQ(failureOf(lot, "CachedNeighbor.new(3):getOutfitProperty(0, 4)"),
              (Failure{0, "unsupported script function"}));
    // Bob has no type and gets 0. The callback would return nothing for him and stop the script,
    // so this answer comes without it.
    ASSERT_TRUE(lot.run("Untyped = CachedNeighbor.new(4):getOutfitProperty(0, 5)")) << lot.call.message;
    EXPECT_EQ(lot.number("Untyped"), 0);
}

TEST(CachedNeighbor, joinsTheCatalogNamesAndTheNamesGivenOnTheLot) {
    NeighborsLot lot;
    // The full name joins the first and third texts; the empty one between them adds no second
    // space.
    lot.code.catalogTexts[{kAnnGroup, 0}] = {"Cat", "", "Alog"};
    ASSERT_TRUE(lot.run("Catalog = CachedNeighbor.new(3):getFullName()")) << lot.call.message;
    EXPECT_EQ(lot.text("Catalog"), "Cat Alog");
    const struct {
        const char* first;
        const char* last;
        const char* full;
    } cases[] = {{"Ann", "Lee", "Ann Lee"}, {"", "Lee", "Lee"}, {"Ann", "", "Ann"}, {"", "", ""}};
    // Names given on the lot replace the catalog's, even when empty: the last case yields an empty
    // string, not "Cat Alog". A space appears when both parts have text.
    for (const auto& c : cases) {
        lot.world.setNeighborFirstName(kAnn, c.first);
        lot.world.setNeighborSurname(kAnn, c.last);
        ASSERT_TRUE(lot.run("Full = CachedNeighbor.new(3):getFullName()")) << lot.call.message;
        EXPECT_EQ(lot.text("Full"), c.full);
    }
    ASSERT_TRUE(lot.run("Untyped = CachedNeighbor.new(4):getFullName()")) << lot.call.message;
    EXPECT_EQ(lot.text("Untyped"), "");
}

// Person 2 on the lot with two queued interactions on lamps 1 and 3.
struct PersonLot : NeighborsLot {
    // The order of the add calls fixes the ids: lamp 1, person 2, lamp 3. The pointer to the
    // person is taken before the second lamp is added and used afterwards, so adding an object
    // must not move the existing ones.
    PersonLot() {
        SimObject& lamp = add(kLampGuid, {{7, 0x80}});
        zora = &add(kAnnGuid, {{9, 2}});
        add(kLampGuid, {{7, 0x80}});
        QueuedInteraction entry;
        entry.target = 1;
        entry.index = 7;
        zora->queue.push_back(entry);
        // Id 3, the lamp added last. The queue now holds interaction 7 on lamp 1 at index 0 and
        // interaction 9 on lamp 3 at index 1.
        entry.target = lamp.id + 2;
        entry.index = 9;
        zora->queue.push_back(entry);
    }
    // The lamps' table: interaction 7 advertises nothing, interaction 9 the motive 5 to group 0.
    void advertise(std::int16_t base, std::int16_t scaled) {
        ttab::InteractionTable table;
        table.interactions.resize(2);
        table.interactions[0].number = 7;
        table.interactions[0].motiveEffects.assign(1, std::vector<ttab::MotiveEffect>(16));
        table.interactions[1].number = 9;
        table.interactions[1].motiveEffects.assign(1, std::vector<ttab::MotiveEffect>(16));
        table.interactions[1].motiveEffects[0][5] = {base, scaled, 0};
        // Motive 2 gets the same values as motive 5, so when it answers false, the reason is the
        // motive and not an empty effect.
        table.interactions[1].motiveEffects[0][2] = {base, scaled, 0};
        code.interactionTables[codeKey(test_lua::kGroup, 0x80)] =
            std::make_shared<const ttab::InteractionTable>(std::move(table));
    }
    SimObject* zora = nullptr;
};

// Queue indexes start at 0, so index 1 gives interaction 9 and index 0 gives object 1.
TEST(CachedPerson, readsTheQueueAndTheMasks) {
    PersonLot lot;
    ASSERT_TRUE(lot.run(R"(
        local p = CachedPerson.new(2)
        p:setPersonData(10, 77)
        Queue = p:getNumQueuedInteractions() .. "," .. p:getQueuedInteractionId(1) .. ","
            .. p:getQueuedInteractionObjectId(0) .. "," .. p:getPersonData(10) .. "," .. p:getGUID()
        for _, n in ipairs({1, 32, 33, 0}) do p:unlockVacationCollectible(n) end
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Queue"), "2,9,1,77,41242");
    // Collectible n sets bit n - 1 across two 32-bit masks: 1 and 32 set the lowest and highest
    // bits of the first, 33 the lowest of the second. The number 0 isn't refused and sets the
    // highest bit of the second.
    EXPECT_EQ(lot.zora->collectibleMasks, (std::array<std::uint32_t, 2>{0x80000001u, 0x80000001u}));
    EXPECT_EQ(failureOf(lot, "CachedPerson.new(2):getQueuedInteractionId(2)"),
              (Failure{155, "No interaction at index 2."}));
    // The index is read as a signed 16-bit number, so 65535 becomes -1 in the message.
    EXPECT_EQ(failureOf(lot, "CachedPerson.new(2):getQueuedInteractionObjectId(65535)"),
              (Failure{155, "No interaction at index -1."}));
    // Object 1 is a lamp, and a CachedPerson can't be made for an object that isn't a person.
    EXPECT_EQ(failureOf(lot, "CachedPerson.new(1)"), (Failure{28, "Object Error running script!"}));
    // The global outlives its run, so the next script uses a handle to a person removed in
    // between. The handle must look its object up again and fail with the same code 28.
    ASSERT_TRUE(lot.run("Kept = CachedPerson.new(2)")) << lot.call.message;
    lot.world.remove(*lot.zora);
    EXPECT_EQ(failureOf(lot, "Kept:getNumQueuedInteractions()"), (Failure{28, "Object Error running script!"}));
}

TEST(CachedPerson, tellsAccessibleRoomsThroughTheCallsCallback) {
    PersonLot lot;
    // Sets up the call by hand instead of using lot.run, because the callback has to be on the
    // call before the script starts. Clearing the call first drops the callback and messages of
    // the previous question.
    auto ask = [&](int room, bool withCallback) {
        lot.call = {};
        lot.call.world = &lot.world;
        if (withCallback)
            lot.call.accessibleRooms = [](std::int16_t person) {
                return person == 2 ? std::set<std::int16_t>{3, -4} : std::set<std::int16_t>{};
            };
        EXPECT_TRUE(test_lua::runText(
            lot.runtime, "Inside = tostring(CachedPerson.new(2):isAccessibleRoom(" + std::to_string(room) + "))",
            lot.call))
            << lot.call.message;
        return lot.text("Inside");
    };
    EXPECT_EQ(ask(3, true), "true");
    EXPECT_EQ(ask(-4, true), "true");
    EXPECT_EQ(ask(4, true), "false");
    EXPECT_EQ(ask(65539, true), "false"); // outside 16 bits, not room 3
    // Without a callback no room counts as accessible, not even one that was a moment ago.
    EXPECT_EQ(ask(3, false), "false");
}

TEST(CachedPerson, tellsWhetherAQueuedObjectAdvertisesForAMotive) {
    PersonLot lot;
    // Returns the answer as text, or the reason for a failed run, so both appear in the
    // comparison.
    auto advertising = [&](int motive) {
        if (!lot.run("Answer = tostring(CachedPerson.new(2):isQueuedObjAdvertisingForX(" + std::to_string(motive) +
                     "))"))
            return "(failed: " + lot.call.message + lot.call.unsupportedName + ")";
        return lot.text("Answer");
    };
    lot.advertise(0, 0);
    EXPECT_EQ(advertising(5), "false");
    // A base of 0 with a scaled part of 4 is enough to advertise; above, both were 0 and the
    // answer was false.
    lot.advertise(0, 4);
    EXPECT_EQ(advertising(5), "true");
    EXPECT_EQ(advertising(2), "false"); // a motive that never counts
    EXPECT_EQ(advertising(4), "false");
    // The effects cover motives 0 to 15, so 16 is out of range and gives false rather than an
    // error.
    EXPECT_EQ(advertising(16), "false");
    for (int motive : {10, 11, 12})
        EXPECT_EQ(advertising(motive), "false") << motive;
    lot.world.remove(*lot.world.find(3));
    EXPECT_EQ(advertising(5), "false"); // the advertising lamp is gone
    // Value 186 set to 2 makes the person a pet, for which the question is unsupported.
    lot.zora->ensurePersonData()[186] = 2;
    EXPECT_EQ(failureOf(lot, "CachedPerson.new(2):isQueuedObjAdvertisingForX(5)"),
              (Failure{0, "unsupported script function"}));
    EXPECT_EQ(lot.call.unsupportedName, "CachedPerson:isQueuedObjAdvertisingForX for a pet");
}

// The result is the number of friends the next level needs less the friends counted, and at least
// 0. The need is the constant at level + 1: 5 at level 0 and 8 at level 1.
TEST(CachedPerson, countsFriendsStillNeededForAPromotion) {
    PersonLot lot;
    constexpr std::uint32_t kCareerGroup = 0x7F00CCCC;
    // The career is identified by two 16-bit halves in values 14 and 15, and the person's values
    // 89 and 90 must match them to find its constants.
    lot.code.addType(ScriptLot::typeOf(test::definitionOf({{14, 0x0001}, {15, 0x00C3}}), kCareerGroup));
    lot.code.constantValues[codeKey(kCareerGroup, 0x1003)] = {0, 5, 8};
    PersonData& data = lot.zora->ensurePersonData();
    data[89] = 0x0001;
    data[90] = 0x00C3;
    // Links the person on the lot to neighbor 3, whose inventory holds the friend tokens.
    data[31] = kAnn;
    Inventory& friends = *lot.world.inventory(inventory_kind::kNeighbor, kAnn);
    // The tokens add up to 1 + 2 - 1 = 2. The null entry at the end checks that an empty slot is
    // passed over.
    friends.singularTokens = {test_lua::tokenOf(0x53FEA775, 0, 0, {}),           // +1
                              test_lua::tokenOf(0x53FEA775, 0, 0, {1, 1, 0xC3}), // +1, and +1 for the same career
                              test_lua::tokenOf(0x53FEA775, 0, 0, {2}),          // nothing
                              test_lua::tokenOf(0x53FEA775, 0, 0, {3}),          // nothing
                              test_lua::tokenOf(0x53FEA775, 1, 0, {}),           // flags: passed over
                              test_lua::tokenOf(0x74BF3B69, 0, 0, {}),           // -1
                              nullptr};
    auto required = [&] {
        EXPECT_TRUE(lot.run("Required = CachedPerson.new(2):getFriendsRequiredForPromtion()")) << lot.call.message;
        return lot.number("Required");
    };
    EXPECT_EQ(required(), 3); // 5 needed at level 0, 2 counted
    data[57] = 1;
    // Level 1 needs 8, less the 2 counted.
    EXPECT_EQ(required(), 6);
    data[57] = 5; // past the constants
    EXPECT_EQ(required(), 0);
    data[57] = 0;
    // Eight more friends bring the count to 10, twice the 5 needed.
    for (int more = 0; more < 8; ++more)
        friends.singularTokens.push_back(test_lua::tokenOf(0x53FEA775, 0, 0, {}));
    EXPECT_EQ(required(), 0); // never negative
    data[90] = 0x00C4;        // a career without a type
    EXPECT_EQ(required(), 0);
}

// First reads without creating anything, then lets a relationship be made and changed.
// GetNeighborData gives 0 for index -1, where GetNeighborPersonData would fail.
TEST(NeighborGlobals, readAndChangePersonDataAndRelationships) {
    NeighborsLot lot;
    ASSERT_TRUE(lot.run(R"(
        SetNeighborPersonData(3, 6, -2)
        Data = GetNeighborPersonData(3, 5) .. "," .. GetNeighborPersonData(3, 6) .. "," .. GetNeighborData(3, -1)
        Unmade = tostring(GetNeighborRelationship(3, 4, 5))
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Data"), "55,-2,0");
    EXPECT_EQ(lot.text("Unmade"), "false");
    // Asking without the fourth argument returned false and must not have created a list.
    EXPECT_EQ(lot.world.neighborRelationshipIfAny(kAnn, kBob), nullptr);
    ASSERT_TRUE(lot.run(R"(
        Made = GetNeighborRelationship(3, 4, 5, true)
        local count = 0
        local function counted(...) count = arg.n end
        counted(GetNeighborRelationship(3, 4, -1, true))
        Results = count
        SetNeighborRelationship(3, 4, 3, -50)
        SetNeighborRelationship(3, 4, -1, 9)
        Stored = GetNeighborRelationship(3, 4, 3)
        Past = tostring(GetNeighborRelationship(3, 4, 6))
    )")) << lot.call.message;
    EXPECT_EQ(lot.number("Made"), 0);
    // Lua's arg.n counts the values received: for index -1 the function returns no value at all,
    // not a nil.
    EXPECT_EQ(lot.number("Results"), 0);
    // Stored values are signed, but the script reads them as unsigned 32-bit numbers: -50 becomes
    // 4294967296 - 50.
    EXPECT_EQ(lot.number("Stored"), 4294967246.0);
    EXPECT_EQ(lot.text("Past"), "false");
    // Making index 5 gave the list six values. The write to -1 left no trace, and reading index 6
    // didn't extend it.
    EXPECT_EQ(*lot.world.neighborRelationshipIfAny(kAnn, kBob), (std::vector<std::int32_t>{0, 0, 0, -50, 0, 0}));
}

// Code 55 stands for an unknown neighbor on either side of a relationship, 33 for a person data
// index out of range. Ann's saved list does hold an index 231, yet the write is refused.
TEST(NeighborGlobals, failWithTheirCodesAndStops) {
    NeighborsLot lot;
    const struct {
        const char* snippet;
        Failure failure;
    } cases[] = {
        {"GetNeighborPersonData(5, 0)", {55, "Object Error running script!"}},
        {"SetNeighborPersonData(3, 231, 0)", {33, "Object Error running script!"}},
        {"GetNeighborPersonData(3, -1)", {33, "Object Error running script!"}},
        {"GetNeighborData(3, 11)", {20, "Object Error running script!"}},
        {"GetNeighborRelationship(3, 5, 0)", {55, "Object Error running script!"}},
        {"SetNeighborRelationship(5, 3, 0, 1)", {55, "Object Error running script!"}},
        {"SetNeighborRelationship(3, 4, 256, 1)",
         {155, "Relationship index 256 is past the 256 values a relationship keeps."}},
        {"GetNeighborRelationship(3, 4, 300, true)",
         {155, "Relationship index 300 is past the 256 values a relationship keeps."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(lot, c.snippet), c.failure) << c.snippet;
    EXPECT_EQ(failureOf(lot, "GetNeighborData(3, 2)"), kRanToItsEnd);
    EXPECT_EQ(lot.world.neighborRelationshipIfAny(kAnn, kBob), nullptr); // a refused index makes no list
    // 255 is the highest index allowed, and writing it makes a list of 256 values at once.
    EXPECT_EQ(failureOf(lot, "SetNeighborRelationship(3, 4, 255, 1)"), kRanToItsEnd);
    EXPECT_EQ(lot.world.neighborRelationshipIfAny(kAnn, kBob)->size(), 256u);

    // Without a neighborhood three of the functions stop as unsupported, whereas
    // GetNeighborPersonData treats the neighbor as unknown and fails with 55.
    lot.world.setNeighborhood(nullptr);
    const struct {
        const char* snippet;
        const char* unsupported;
    } stops[] = {
        {"GetNeighborData(3, 2)", "GetNeighborData without a neighborhood"},
        {"GetNeighborRelationship(3, 4, 0)", "GetNeighborRelationship without a neighborhood"},
        {"SetNeighborRelationship(3, 4, 0, 1)", "SetNeighborRelationship without a neighborhood"},
    };
    for (const auto& c : stops) {
        EXPECT_EQ(failureOf(lot, c.snippet), (Failure{0, "unsupported script function"})) << c.snippet;
        EXPECT_EQ(lot.call.unsupportedName, c.unsupported);
    }
    EXPECT_EQ(failureOf(lot, "GetNeighborPersonData(3, 0)"), (Failure{55, "Object Error running script!"}));
}

} // namespace
} // namespace wrn::sim
