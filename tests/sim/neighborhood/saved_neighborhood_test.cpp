/*
 * Builds neighborhoods in memory, converts them with savedNeighborhood and compares the result
 * with the expected maps. A test fills the fixture's hood and code first and calls saved()
 * afterwards. A playable neighbor needs an entry in both, because the conversion looks up its
 * object type by GUID and drops neighbors that can't be played. Neighborhood records and want
 * definitions go in as arguments of saved(). The function upgradeWant, which brings wants of older
 * versions to the layout with three numbers, is also tested on its own.
 */
#include "sim/neighborhood/saved_neighborhood.h"

#include "sim/neighborhood/relationship_table.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
namespace word = test::objd_word;

// Sets GUIDs apart from neighbor ids, so a test notices when one is used for the other: neighbor 1
// has GUID 0x7A000001.
constexpr std::uint32_t kGuidBase = 0x7A000000;

std::uint32_t guidOfNeighbor(std::int16_t id) { return kGuidBase + static_cast<std::uint32_t>(id); }

// The definition holds the GUID as two 16-bit words: 0x7A000001 becomes 0x0001 low and 0x7A00
// high. A small word count gives a definition that ends early, which the repair tests use to leave
// out the kind.
ObjectType typeOf(std::uint32_t guid, std::uint16_t kind, std::size_t words = 80) {
    ObjectType type;
    type.definition = definitionOf({{word::kKind, kind},
                                    {word::kGuidLow, static_cast<std::uint16_t>(guid & 0xFFFF)},
                                    {word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)}},
                                   words);
    return type;
}

// A neighborhood and a code source in which every neighbor added is a playable person unless said otherwise.
struct Fixture {
    content::Neighborhood hood;
    test::MemoryCodeSource code;

    // Enters the neighbor in three places that have to agree: the set of ids, the map of
    // descriptions and the code source's types, keyed by the GUID that zoraId carries. The repair
    // tests break one of these links. Through the returned reference a test can fill further
    // fields, such as relationshipZora, before it calls saved().
    content::Neighbor& addNeighbor(std::int16_t id, std::uint16_t kind = 2, std::size_t words = 80) {
        hood.neighborIds.insert(id);
        content::Neighbor& neighbor = hood.neighbors[id];
        neighbor.zoraId = static_cast<std::int32_t>(guidOfNeighbor(id));
        neighbor.personData = {id, 1, 2};
        code.types.insert_or_assign(guidOfNeighbor(id), typeOf(guidOfNeighbor(id), kind, words));
        return neighbor;
    }

    // With null definitions, the numbers an upgrade would take from them become 0.
    std::shared_ptr<const SavedNeighborhood> saved(std::vector<nhoodid::NeighborhoodId> records = {},
                                                   const content::WantDefinitions* definitions = nullptr) {
        return savedNeighborhood(hood, code, std::move(records), definitions);
    }
};

// The second name shows which of several records with the same id was kept.
nhoodid::NeighborhoodId record(std::uint32_t id, std::string name, std::uint32_t type = 0, std::string second = {}) {
    nhoodid::NeighborhoodId result;
    result.id = id;
    result.name = std::move(name);
    result.type = type;
    result.secondName = std::move(second);
    return result;
}

// Width and depth are given as they are before any turn; the conversion swaps them where the turn
// asks for it.
content::Neighborhood::LotShape shape(std::int32_t width, std::int32_t depth, std::int32_t x, std::int32_t y,
                                      std::uint8_t turn = 0, std::uint8_t side = 0) {
    content::Neighborhood::LotShape result;
    result.width = width;
    result.depth = depth;
    result.x = x;
    result.y = y;
    result.turn = turn;
    result.side = side;
    return result;
}

swaf::Want want(std::uint32_t instance, std::vector<std::uint32_t> numbers, std::uint32_t version = 10) {
    swaf::Want result;
    result.version = version;
    result.instance = instance;
    result.numbers = std::move(numbers);
    return result;
}

// Reduces wants to their instances, which is enough to see which ones were kept and in what order.
std::vector<std::uint32_t> instancesOf(const std::vector<swaf::Want>& wants) {
    std::vector<std::uint32_t> instances;
    for (const swaf::Want& entry : wants)
        instances.push_back(entry.instance);
    return instances;
}

content::WantDefinitions definitionsWith(std::uint32_t instance, std::int32_t score, std::int32_t influence) {
    content::WantDefinitions definitions;
    definitions.definitions[instance].score = score;
    definitions.definitions[instance].influence = influence;
    return definitions;
}

TEST(SavedNeighborhoodRecords, firstRecordOfAnIdWinsAndTheOwnRecordOfThatIdIsNotAddedAgain) {
    Fixture fixture;
    fixture.hood.neighborhoodId = record(7, "Town", 1, "own");
    auto saved = fixture.saved({record(7, "Town", 0, "first"), record(7, "Other", 0, "second")});

    ASSERT_EQ(saved->neighborhoodRecords->size(), 1u);
    EXPECT_EQ(saved->neighborhoodRecords->at(7).secondName, "first");
    // Id 7 is listed under Other although the record with that name was not kept, and only once
    // under Town although the own record has that name too.
    EXPECT_EQ(*saved->neighborhoodsByName, (NeighborhoodsByName{{"Other", {7}}, {"Town", {7}}}));
    EXPECT_EQ(saved->neighborhoodId, 7);
}

TEST(SavedNeighborhoodRecords, anOwnRecordOfANewIdIsEnteredAndNamedLast) {
    Fixture fixture;
    fixture.hood.neighborhoodId = record(9, "Town", 2, "own");
    auto saved = fixture.saved({record(3, "Town", 1), record(4, "Elsewhere", 1)});

    ASSERT_EQ(saved->neighborhoodRecords->size(), 3u);
    EXPECT_EQ(saved->neighborhoodRecords->at(9).secondName, "own");
    // The own record comes after the passed ones, so 9 follows 3 under Town.
    EXPECT_EQ(*saved->neighborhoodsByName, (NeighborhoodsByName{{"Elsewhere", {4}}, {"Town", {3, 9}}}));
    EXPECT_EQ(saved->neighborhoodId, 9);
}

TEST(SavedNeighborhoodRecords, aLaterMainRecordLeadsItsNamesListAndTheFormerLeadGoesLast) {
    Fixture fixture;
    // A record of type 1 takes the lead. In order of arrival the list would be 1, 5, 6; 5 moves to
    // the first place and the displaced 1 goes behind 6.
    auto saved = fixture.saved({record(1, "Town", 0), record(5, "Town", 1), record(6, "Town", 2)});
    EXPECT_EQ(saved->neighborhoodsByName->at("Town"), (std::vector<std::int32_t>{5, 6, 1}));

    // Here the record of type 1 already comes first, so the order stays as it is.
    saved = fixture.saved({record(2, "Town", 1), record(3, "Town", 3), record(4, "Town", 0)});
    EXPECT_EQ(saved->neighborhoodsByName->at("Town"), (std::vector<std::int32_t>{2, 3, 4}));
}

TEST(SavedNeighborhoodRecords, withoutRecordsBothMapsAreEmptyAndNoIdIsSet) {
    Fixture fixture;
    auto saved = fixture.saved();
    // Both maps exist even when they are empty, so they can be read without a null check. The
    // inventories differ: they stay null when the neighborhood has no record of them.
    ASSERT_NE(saved->neighborhoodRecords, nullptr);
    ASSERT_NE(saved->neighborhoodsByName, nullptr);
    EXPECT_TRUE(saved->neighborhoodRecords->empty());
    EXPECT_TRUE(saved->neighborhoodsByName->empty());
    EXPECT_FALSE(saved->neighborhoodId);
    EXPECT_EQ(saved->inventories, nullptr);
}

TEST(SavedNeighborhoodRecords, keepsAStoredNextNeighborIdOfOneOrMore) {
    struct Case {
        std::optional<std::uint16_t> stored;
        std::optional<std::int16_t> expected;
    };
    // The stored number is unsigned and the kept one signed. As a signed number 0x8000 would be
    // -32768, so it is dropped just like 0.
    for (Case c : {Case{std::nullopt, std::nullopt}, Case{0, std::nullopt}, Case{1, 1}, Case{40, 40},
                   Case{0x8000, std::nullopt}}) {
        Fixture fixture;
        fixture.hood.nextNeighborId = c.stored;
        EXPECT_EQ(fixture.saved()->nextNeighborId, c.expected) << c.stored.value_or(0);
    }
}

TEST(SavedNeighborhoodLots, copiesTheLotMapsAsRead) {
    Fixture fixture;
    content::Neighborhood& hood = fixture.hood;
    hood.lotFiles = {3, 12};
    hood.lotKinds = {{3, 1}, {12, 8}};
    hood.lotOwners = {{3, 77}, {12, -1}};
    hood.lotBaseLots = {{13, 12}};
    hood.lotApartments = {{12, {{13, 400, 2, 9}, {14, 401, 3, 0}}}};
    hood.lotRoomLights = {{3, {{1, 50}, {4, 0}}}};
    hood.lotNeighborhoods = {{3, 1}, {12, 2}};
    auto saved = fixture.saved();

    EXPECT_EQ(saved->lotsWithPackages, hood.lotFiles);
    EXPECT_EQ(saved->lotTypes, hood.lotKinds);
    EXPECT_EQ(saved->lotOwners, hood.lotOwners);
    EXPECT_EQ(saved->apartmentBaseLots, hood.lotBaseLots);
    EXPECT_EQ(saved->lotApartments, hood.lotApartments);
    EXPECT_EQ(saved->roomLightPercents, hood.lotRoomLights);
    EXPECT_EQ(saved->lotNeighborhoods, hood.lotNeighborhoods);
}

TEST(SavedNeighborhoodLots, aLotCoversItsRectangleWithWidthAndDepthSwappedForAnOddTurn) {
    struct Case {
        std::uint8_t turn;
        std::uint8_t side;
        std::array<std::int32_t, 4> expected;
    };
    // The side counts along with the turn: width and depth are swapped when the sum of the two is
    // odd. With 1 and 2 the lot of 20 by 30 at (100, 200) ends at (130, 220); with 1 and 3 the sum
    // is even and it ends at (120, 230).
    for (Case c : {Case{1, 2, {100, 200, 130, 220}}, Case{1, 3, {100, 200, 120, 230}}, Case{0, 0, {100, 200, 120, 230}},
                   Case{3, 0, {100, 200, 130, 220}}}) {
        Fixture fixture;
        fixture.hood.lotShapes[5] = shape(20, 30, 100, 200, c.turn, c.side);
        EXPECT_EQ(fixture.saved()->lotRectangles,
                  (std::map<std::int32_t, std::array<std::int32_t, 4>>{{5, c.expected}}))
            << int(c.turn) << ' ' << int(c.side);
    }
}

TEST(SavedNeighborhoodLots, aRectanglePastTheLargestPositionWraps) {
    Fixture fixture;
    // Both far edges pass the range by one, INT32_MAX + 1 and INT32_MAX - 1 + 2, and come out as
    // INT32_MIN. Signed overflow is undefined in C++, so the sums can't be formed in plain int32
    // arithmetic.
    fixture.hood.lotShapes[1] = shape(1, 2, INT32_MAX, INT32_MAX - 1);
    EXPECT_EQ(fixture.saved()->lotRectangles.at(1),
              (std::array<std::int32_t, 4>{INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN}));
}

TEST(SavedNeighborhoodFamilies, everyFamilyValueLandsInItsMap) {
    Fixture fixture;
    fami::Family family;
    // The fields get different numbers, so a value that lands in the wrong map shows.
    family.value1 = 1;
    family.currentLot = 2;
    family.vacationLot = 3;
    family.value4 = 4;
    family.value5 = 5;
    family.funds = -6;
    family.value7 = 7;
    family.value8 = 8;
    family.members = {0x11, 0x12};
    family.value9 = 9;
    family.value10 = 10;
    family.secondFunds = 11;
    fixture.hood.families[40] = family;
    auto saved = fixture.saved();

    using Values = SavedNeighborhood::FamilyValues;
    // Follow the numbers here, not the names: currentLot (2) goes to familyLots, vacationLot (3)
    // to familyCurrentLots and value4 to familyVacationLots.
    EXPECT_EQ(saved->familyLots, (Values{{40, 2}}));
    EXPECT_EQ(saved->familyCurrentLots, (Values{{40, 3}}));
    EXPECT_EQ(saved->familyVacationLots, (Values{{40, 4}}));
    // Funds are held unsigned, so -6 is kept as 4294967290 and must be cast back before its sign
    // can be read.
    EXPECT_EQ(saved->familyFunds, (Values{{40, static_cast<std::uint32_t>(-6)}}));
    EXPECT_EQ(saved->familyLastSavedFunds, (Values{{40, 11}}));
    EXPECT_EQ(saved->familyHouseholdRanks, (Values{{40, 5}}));
    EXPECT_EQ(saved->familyExtraValues, (Values{{40, 8}}));
    EXPECT_EQ(saved->familyMembers, (std::map<std::uint32_t, std::vector<std::uint32_t>>{{40, {0x11, 0x12}}}));
}

TEST(SavedNeighborhoodNeighbors, eachHasItsGuidPersonDataGenesAndLoadedRelationshipTable) {
    Fixture fixture;
    fixture.addNeighbor(1).relationshipZora = {1, 2, 3};
    fixture.addNeighbor(2);
    // Gene keys are decimal numbers held as text. 268435457 is 0x10000001, key 1 with a high bit
    // set, and supplies the second value of gene 1. A key that isn't a number is skipped.
    fixture.hood.dna[1] = {{"1", "black"}, {"268435457", "red"}, {"x", "ignored"}};
    auto saved = fixture.saved();

    ASSERT_EQ(saved->neighbors.size(), 2u);
    const SavedNeighbor& first = saved->neighbors.at(1);
    EXPECT_EQ(first.guid, guidOfNeighbor(1));
    EXPECT_EQ(first.personData, (std::vector<std::int16_t>{1, 1, 2}));
    EXPECT_EQ(first.genes, (Genome{{1, {"black", "red"}}}));
    // The stored list 1, 2, 3 goes through the same ordering as loadedRelationshipTable: 2 has the
    // lowest bucket, while 3 and 1 share one and change places.
    EXPECT_EQ(first.relationshipTable, (std::vector<std::uint32_t>{2, 3, 1}));
    EXPECT_EQ(first.madeValues, (std::array<std::int16_t, 2>{}));
    EXPECT_TRUE(first.madeTexts.empty());
    EXPECT_EQ(first.madeNumber, 0u);
    EXPECT_FALSE(first.madeAs);

    // A neighbor without DNA or stored relationships is still kept, with those parts empty.
    const SavedNeighbor& second = saved->neighbors.at(2);
    EXPECT_TRUE(second.genes.empty());
    EXPECT_TRUE(second.relationshipTable.empty());
    EXPECT_EQ(saved->neighborIds, (std::set<std::int16_t>{1, 2}));
}

TEST(SavedNeighborhoodNeighbors, tiesRelationshipsDataTablesAndInventoriesAreKept) {
    Fixture fixture;
    fixture.addNeighbor(1);
    fixture.addNeighbor(2);
    fixture.hood.familyTies = {{1, {{2, 2}, {3, 2}}}, {2, {{2, 1}}}};
    fixture.hood.relationships = {{{1, 2}, {10, -20}}, {{2, 1}, {30}}};
    datatables::DataTables tables;
    datatables::Value key;
    key.i32Value = 5;
    datatables::Value value;
    value.type = datatables::ValueType::Text;
    value.textValue = "five";
    // The list of tables becomes a map keyed by table id, so this table of neighbor 2 is found
    // under 2 and then 3.
    tables.tables = {{3, "table", {{key, value}}}};
    fixture.hood.dataTables[2] = tables;
    ngbh::Neighborhood inventories;
    inventories.version = 120;
    inventories.thirdKeyed[1].countedTokens.push_back({});
    fixture.hood.neighborhoodRecord = inventories;
    auto saved = fixture.saved();

    EXPECT_EQ(saved->familyTies, fixture.hood.familyTies);
    EXPECT_EQ(saved->relationships, fixture.hood.relationships);
    ASSERT_EQ(saved->dataTables.size(), 1u);
    const DataTable& table = saved->dataTables.at(2).at(3);
    EXPECT_EQ(table.name, "table");
    ASSERT_EQ(table.values.size(), 1u);
    EXPECT_EQ(table.values.begin()->second.text, "five");
    ASSERT_NE(saved->inventories, nullptr);
    EXPECT_EQ(saved->inventories->version, 120u);
    EXPECT_EQ(saved->inventories->thirdKeyed.size(), 1u);
}

TEST(SavedNeighborhoodWants, keepsTheSlotCountsAndTheWantsAndFearsThatFitThem) {
    Fixture fixture;
    fixture.addNeighbor(1);
    swaf::WantsAndFears& record = fixture.hood.wantsAndFears[1];
    record.version = 6;
    record.wantSlots = 4;
    record.fearSlots = 2;
    record.slotValue = 2;
    // Six of each are more than the 4 want slots and 2 fear slots hold, so the ones at the end are
    // cut. Fears count from 101, which keeps them distinct from the wants.
    for (std::uint32_t i = 1; i <= 6; ++i) {
        record.wants.push_back(want(i, {i, 0, 0}));
        record.fears.push_back(want(100 + i, {i, 0, 0}));
    }
    auto saved = fixture.saved();

    EXPECT_EQ(saved->wantSlots.at(1), swaf::slots(record));
    EXPECT_EQ(instancesOf(saved->neighborWants.at(1)), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(instancesOf(saved->neighborFears.at(1)), (std::vector<std::uint32_t>{101, 102}));
    // No firstWant was set, and the map gets no placeholder for it.
    EXPECT_FALSE(saved->lifetimeWants.contains(1));
}

TEST(UpgradeWant, bringsEachOldLayoutToThreeValues) {
    struct Case {
        std::uint32_t version;
        std::vector<std::uint32_t> stored;
        bool withDefinitions;
        std::vector<std::uint32_t> expected;
    };
    // Versions 2 and 3 double the first number, 3 to 6. A missing second number is filled with the
    // score in versions 2 and 4, and a missing third with the influence once a second is there, as
    // in version 5. Without definitions the filled numbers are 0. The lone number of version 6
    // stays alone, version 9 is left as it is, and a want without numbers stays empty.
    for (const Case& c : {
             Case{2, {3}, true, {6, 40, 7}},
             Case{2, {3}, false, {6, 0, 0}},
             Case{3, {3, 1, 2}, true, {6, 1, 2}},
             Case{4, {3}, true, {3, 40, 7}},
             Case{5, {3, 9}, true, {3, 9, 7}},
             Case{6, {3}, true, {3}},
             Case{8, {3, 9}, false, {3, 9, 0}},
             Case{9, {3}, true, {3}},
             Case{2, {}, true, {}},
         }) {
        content::WantDefinitions definitions = definitionsWith(55, 40, 7);
        swaf::Want stored = want(55, c.stored, c.version);
        upgradeWant(stored, c.withDefinitions ? &definitions : nullptr);
        EXPECT_EQ(stored.numbers, c.expected) << "version " << c.version << ", " << c.stored.size() << " values";
        // The version is not raised, so a want must be upgraded only once: a second run on the
        // version 3 want would double its first number again, from 6 to 12.
        EXPECT_EQ(stored.version, c.version);
    }
}

TEST(UpgradeWant, aWantWithoutADefinitionTakesZeros) {
    content::WantDefinitions definitions = definitionsWith(55, 40, 7);
    // Only 55 has a definition, so 56 gets the same zeros as a want upgraded with no definitions
    // at all. The doubling of version 2 doesn't depend on them.
    swaf::Want stored = want(56, {3}, 2);
    upgradeWant(stored, &definitions);
    EXPECT_EQ(stored.numbers, (std::vector<std::uint32_t>{6, 0, 0}));
}

TEST(SavedNeighborhoodWants, upgradesCurrentLifetimeAndHistoryWants) {
    Fixture fixture;
    fixture.addNeighbor(1);
    swaf::WantsAndFears& record = fixture.hood.wantsAndFears[1];
    record.version = 6;
    record.wantSlots = 1;
    record.fearSlots = 1;
    record.firstWant = want(55, {1}, 2);
    record.wants = {want(55, {2}, 2)};
    // Version 4 isn't doubled, so this fear keeps its 3, while the want of version 2 above goes
    // from 2 to 4.
    record.fears = {want(55, {3}, 4)};
    record.historyVersion = 2;
    record.historyValue = 90;
    record.history = {{7, {want(55, {4}, 2), want(55, {}, 2)}}};
    content::WantDefinitions definitions = definitionsWith(55, 40, 7);
    auto saved = fixture.saved({}, &definitions);

    using Numbers = std::vector<std::uint32_t>;
    EXPECT_EQ(saved->lifetimeWants.at(1).numbers, (Numbers{2, 40, 7}));
    EXPECT_EQ(saved->neighborWants.at(1).at(0).numbers, (Numbers{4, 40, 7}));
    EXPECT_EQ(saved->neighborFears.at(1).at(0).numbers, (Numbers{3, 40, 7}));
    const WantHistory& history = saved->wantHistories.at(1);
    ASSERT_EQ(history.groups.size(), 1u);
    EXPECT_EQ(history.groups.at(7).at(0).numbers, (Numbers{8, 40, 7}));
    EXPECT_TRUE(history.groups.at(7).at(1).numbers.empty());
    EXPECT_EQ(history.lastStamp, 90);
    EXPECT_EQ(history.stampedAt, 0);
}

TEST(SavedNeighborhoodWants, anOldHistoryFormatTakesTheGreatestStampOfItsWants) {
    struct Case {
        std::uint32_t historyVersion;
        std::map<std::uint32_t, std::vector<swaf::Want>> history;
        std::int32_t expected;
    };
    // For history versions 0 and 1 the stamp is worked out from the wants: the greatest first
    // number counts, so 12, 30 and 7 give 30. Wants without numbers are passed over, and if
    // nothing is left the stamp is 0. Version 2 uses the stored 90, even though its want holds 30.
    for (const Case& c : {
             Case{1, {{1, {want(5, {12, 0, 0}), want(5, {})}}, {2, {want(6, {30, 0, 0}), want(6, {7, 0, 0})}}}, 30},
             Case{1, {}, 0},
             Case{0, {{1, {want(5, {})}}}, 0},
             Case{2, {{1, {want(5, {30, 0, 0})}}}, 90},
         }) {
        Fixture fixture;
        fixture.addNeighbor(1);
        swaf::WantsAndFears& record = fixture.hood.wantsAndFears[1];
        record.historyVersion = c.historyVersion;
        record.historyValue = 90;
        record.history = c.history;
        EXPECT_EQ(fixture.saved()->wantHistories.at(1).lastStamp, c.expected) << c.historyVersion;
    }
}

TEST(SavedNeighborhoodRepair, dropsNeighborsThatCantBePlayedWithTheirTiesAndRelationships) {
    Fixture fixture;
    fixture.addNeighbor(1);     // a person
    fixture.addNeighbor(2, 17); // stays
    fixture.addNeighbor(3, 4);  // neither 2 nor 17
    fixture.addNeighbor(4);     // no type for its GUID
    // The type has to be erased after addNeighbor, which registers one for whatever neighbor it
    // adds.
    fixture.code.types.erase(guidOfNeighbor(4));
    fixture.addNeighbor(5, 2, 9);       // a definition too short to hold its kind
    fixture.hood.neighborIds.insert(6); // a description that couldn't be read
    // Ties go only with their owner: the lists of 3 and 5 are removed, while that of 1 stays
    // whole, {4, 3} included. A relationship goes when either side is dropped, which leaves just
    // {1, 2} and {2, 1}.
    fixture.hood.familyTies = {{1, {{4, 3}, {3, 2}}}, {3, {{3, 1}}}, {5, {{0, 1}}}};
    fixture.hood.relationships = {{{1, 2}, {1}}, {{1, 3}, {2}}, {{3, 1}, {3}}, {{3, 3}, {4}},
                                  {{2, 4}, {5}}, {{5, 2}, {6}}, {{2, 1}, {7}}};
    fixture.hood.wantsAndFears[3].wants = {want(1, {})};
    fixture.hood.dataTables[3].tables = {{1, "kept", {}}};
    auto saved = fixture.saved();

    EXPECT_EQ(saved->neighborIds, (std::set<std::int16_t>{1, 2}));
    EXPECT_EQ(saved->neighbors.size(), 2u);
    EXPECT_TRUE(saved->neighbors.contains(1) && saved->neighbors.contains(2));
    EXPECT_EQ(saved->familyTies, (std::map<std::int16_t, std::vector<famt::Tie>>{{1, {{4, 3}, {3, 2}}}}));
    EXPECT_EQ(saved->relationships, (std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int32_t>>{
                                        {{1, 2}, {1}}, {{2, 1}, {7}}}));
    // Want histories and data tables of a dropped neighbor stay, so code that walks those maps can
    // meet ids that have no entry in neighbors.
    EXPECT_TRUE(saved->wantHistories.contains(3));
    EXPECT_TRUE(saved->dataTables.contains(3));
}

TEST(SavedNeighborhoodRepair, keepsTiesAndRelationshipsOfIdsTheNeighborhoodNeverDescribed) {
    Fixture fixture;
    fixture.addNeighbor(1);
    // Id 9 is not among the neighborhood's ids, so it is never dropped. The repair removes what
    // belongs to dropped ids, not what belongs to ids it can't find. That sets 9 apart from id 6
    // in the test before, which is listed but has no description.
    fixture.hood.familyTies = {{9, {{3, 1}}}};
    fixture.hood.relationships = {{{9, 1}, {1}}, {{1, 9}, {2}}};
    auto saved = fixture.saved();
    EXPECT_EQ(saved->familyTies, fixture.hood.familyTies);
    EXPECT_EQ(saved->relationships, fixture.hood.relationships);
}

TEST(SavedNeighborhoodRepair, aNeighborOfTenDefinitionWordsIsKept) {
    Fixture fixture;
    // Ten words are the fewest that still hold the kind; one word less and the neighbor is
    // dropped, like neighbor 5 above.
    fixture.addNeighbor(1, 2, 10);
    EXPECT_EQ(fixture.saved()->neighborIds, (std::set<std::int16_t>{1}));
}

TEST(SavedNeighborhoodCopy, copiesEveryMapAndSharesTheRecords) {
    Fixture fixture;
    fixture.addNeighbor(1).relationshipZora = {4, 5};
    fixture.hood.dna[1] = {{"6", "light"}};
    fixture.hood.neighborhoodRecord = ngbh::Neighborhood{};
    fixture.hood.families[2].members = {guidOfNeighbor(1)};
    fixture.hood.relationships = {{{1, 1}, {3}}};
    auto saved = fixture.saved({record(1, "Town")});

    // The result is a pointer to a const object, so changing anything takes a copy.
    SavedNeighborhood copy = *saved;
    EXPECT_EQ(copy.neighbors, saved->neighbors);
    EXPECT_EQ(copy.familyMembers, saved->familyMembers);
    EXPECT_EQ(copy.relationships, saved->relationships);
    EXPECT_EQ(copy.neighborIds, saved->neighborIds);
    // These are comparisons of pointers, so they hold only if the copy and the original refer to
    // the same objects.
    EXPECT_EQ(copy.inventories, saved->inventories);
    EXPECT_EQ(copy.neighborhoodRecords, saved->neighborhoodRecords);
    EXPECT_EQ(copy.neighborhoodsByName, saved->neighborhoodsByName);
    // The copy owns its containers: moving neighbor 1 out of it must leave the saved genes in
    // place. The person data, DNA and relationships given above ensure that there is something to
    // move, so the empty checks mean something.
    SavedNeighbor moved = std::move(copy.neighbors.at(1));
    EXPECT_EQ(moved, saved->neighbors.at(1));
    EXPECT_TRUE(copy.neighbors.at(1).personData.empty());
    EXPECT_TRUE(copy.neighbors.at(1).genes.empty());
    EXPECT_TRUE(copy.neighbors.at(1).relationshipTable.empty());
    EXPECT_FALSE(saved->neighbors.at(1).genes.empty());
}

} // namespace
} // namespace wrn::sim
