/*
 * Checks the functions that carry a World's family ties, neighbor counter, inventories and wants
 * into the records of a neighborhood package. The first three work on one stored resource, while
 * saveWants takes the whole image because it may append records or change a key. The tests build
 * stored bytes, run the function against a small World and read the result back. The return value
 * tells whether, or how many, changes were written; where it reports none, the stored bytes must
 * be the same as before. The set passed last to three of the functions names the Zora left out of
 * the save.
 */
#include "sim/saving/neighborhood/neighborhood_records.h"

#include "formats/lot/lot_counters.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/swaf.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::sim::hoodsave {
namespace {

using namespace hoodfixture;

// This key and the next use a group other than the writers' own, so the tests can see that ties
// and the counter are rewritten under the key they came with. Wants records are moved instead.
const dbpf::ResourceKey kTiesKey{famt::kResourceType, kOtherGroup, 1, 0};
const dbpf::ResourceKey kCounterKey{lotrecords::kNeighborCounterType, kOtherGroup, 1, 0};

// The instance is the Zora's id. The default group is the one saveWants writes to.
dbpf::ResourceKey wantsKey(std::uint32_t id, std::uint32_t group = kOwnGroup) {
    return {swaf::kResourceType, group, id, 0};
}

// Keeps the entries in the given order, so a test can also store a record that is not sorted.
famt::FamilyTies tiesOf(std::vector<famt::ZoraTies> entries) {
    famt::FamilyTies ties;
    ties.zora = std::move(entries);
    return ties;
}

// Goes through bodyOf because storeResource may have compressed the record.
famt::FamilyTies readBack(const dbpf::StoredResource& resource) { return famt::parse(bodyOf(resource)); }

// Zora 2, 3 and 5 with ties in the World's neighborhood; 9 was made this run.
struct TiedHood : HoodWorld {
    TiedHood() {
        // The second number of a tie is the other Zora: 2 is tied to 3 and to 9, so a save that
        // leaves 9 out keeps only {1, 3}.
        hood.saved.familyTies[2] = {{1, 3}, {4, 9}};
        hood.saved.familyTies[3] = {{2, 2}};
        hood.saved.familyTies[5] = {{3, 2}};
        start();
    }
};

TEST(SaveFamilyTies, leavesARecordItCannotRewriteByteForByte) {
    TiedHood tied;
    // Never started, so it has no neighborhood to take ties from.
    World lonely;
    // Lists 2 without ties while the tied World has some, so this record would be rewritten if
    // nothing stood in the way. Each row puts one obstacle there; the short one announces one
    // entry and ends after its first two bytes.
    const Bytes whole = famt::write(tiesOf({{2, 7, {}}}));
    Bytes trailing = whole;
    trailing.push_back(0);
    struct Case {
        const char* name;
        dbpf::StoredResource resource;
        const World& world;
    } cases[] = {
        {"no neighborhood", dbpf::storeResource(kTiesKey, whole), lonely},
        {"version 2", dbpf::storeResource(kTiesKey, test::ByteBuilder{}.u32(2).u32(0).bytes), tied.world},
        {"one trailing byte", dbpf::storeResource(kTiesKey, trailing), tied.world},
        {"bad compressed data", brokenResource(kTiesKey), tied.world},
        {"short", dbpf::storeResource(kTiesKey, test::ByteBuilder{}.u32(1).u32(1).u16(2).bytes), tied.world},
    };
    for (Case& row : cases) {
        // Keeps the stored form, so a record that was only packed anew would fail the test too.
        const dbpf::StoredResource before = row.resource;
        EXPECT_FALSE(saveFamilyTies(row.resource, row.world, {})) << row.name;
        EXPECT_EQ(row.resource.bytes, before.bytes) << row.name;
        EXPECT_EQ(row.resource.compressed, before.compressed) << row.name;
    }
}

TEST(SaveFamilyTies, leavesEntriesThatEqualTheKeptTiesUntouched) {
    TiedHood tied;
    const Bytes stored = famt::write(tiesOf({{2, 7, {{1, 3}}}, {3, 8, {{2, 2}}}, {5, 1, {{3, 2}}}}));
    dbpf::StoredResource resource = dbpf::storeResource(kTiesKey, stored);
    const Bytes before = resource.bytes;
    // Leaving 9 out cuts 2's ties from {{1, 3}, {4, 9}} to {{1, 3}}, just what the record holds.
    // With 9 kept, the entry would count as changed.
    EXPECT_FALSE(saveFamilyTies(resource, tied.world, {9}));
    EXPECT_EQ(resource.bytes, before);
}

TEST(SaveFamilyTies, givesAChangedEntryTheKeptTiesWithItsIdAndValue) {
    TiedHood tied;
    // Only the entry of 2 differs: it stores a tie to 4 where the World keeps one to 3. Its value
    // 7 has to survive the change.
    dbpf::StoredResource resource = dbpf::storeResource(
        kTiesKey, famt::write(tiesOf({{2, 7, {{1, 4}}}, {3, 8, {{2, 2}}}, {5, 6, {{3, 2}}}, {6, 5, {{1, 1}}}})));

    EXPECT_TRUE(saveFamilyTies(resource, tied.world, {9}));

    EXPECT_EQ(resource.key, kTiesKey);
    famt::FamilyTies written = readBack(resource);
    ASSERT_EQ(written.zora.size(), 4u);
    EXPECT_EQ(written.zora[0], (famt::ZoraTies{2, 7, {{1, 3}}})); // the tie to 9 dropped
    EXPECT_EQ(written.zora[1], (famt::ZoraTies{3, 8, {{2, 2}}}));
    EXPECT_EQ(written.zora[3], (famt::ZoraTies{6, 5, {{1, 1}}})); // no ties in the World: as stored
}

TEST(SaveFamilyTies, insertsAZoraWithTiesAndNoEntryAtItsSortedPlace) {
    TiedHood tied;
    tied.hood.saved.familyTies[4] = {{1, 9}}; // kept ties empty once 9 is left out
    tied.hood.saved.familyTies[9] = {{2, 2}};
    // Hands the World the neighborhood again, now with the ties added above.
    tied.start();
    // Of the Zora missing here, 3 and 5 are due an entry between 2 and 8. 4 gets none as its only
    // tie is to 9, and 9 gets none because it is left out itself.
    dbpf::StoredResource resource = dbpf::storeResource(kTiesKey, famt::write(tiesOf({{2, 7, {{1, 3}}}, {8, 8, {}}})));

    EXPECT_TRUE(saveFamilyTies(resource, tied.world, {9}));

    famt::FamilyTies written = readBack(resource);
    ASSERT_EQ(written.zora.size(), 4u);
    EXPECT_EQ(written.zora[0].zora, 2);
    // A new entry gets the value 1, as there is no stored one to keep.
    EXPECT_EQ(written.zora[1], (famt::ZoraTies{3, 1, {{2, 2}}}));
    EXPECT_EQ(written.zora[2], (famt::ZoraTies{5, 1, {{3, 2}}}));
    EXPECT_EQ(written.zora[3].zora, 8);

    // The same World with nobody left out and an empty record: now 4 and 9 get their entries as
    // well.
    dbpf::StoredResource saved = dbpf::storeResource(kTiesKey, famt::write(tiesOf({})));
    EXPECT_TRUE(saveFamilyTies(saved, tied.world, {}));
    std::vector<std::int16_t> ids;
    for (const famt::ZoraTies& entry : readBack(saved).zora)
        ids.push_back(entry.zora);
    EXPECT_EQ(ids, (std::vector<std::int16_t>{2, 3, 4, 5, 9}));
}

TEST(SaveFamilyTies, findsAnEntryOutOfOrderRatherThanAddingASecondOne) {
    TiedHood tied;
    // 8 stands before 3 and 5, so a search that relies on sorted ids could stop at 8 and add 3 a
    // second time.
    dbpf::StoredResource resource =
        dbpf::storeResource(kTiesKey, famt::write(tiesOf({{8, 8, {}}, {3, 4, {{2, 2}}}, {5, 6, {{3, 2}}}})));

    EXPECT_TRUE(saveFamilyTies(resource, tied.world, {9}));

    famt::FamilyTies written = readBack(resource);
    ASSERT_EQ(written.zora.size(), 4u);
    // The new entry goes in front of 8, the first larger id; the stored entries keep their order
    // even though it is not sorted.
    EXPECT_EQ(written.zora[0], (famt::ZoraTies{2, 1, {{1, 3}}}));
    EXPECT_EQ(written.zora[1].zora, 8);
    EXPECT_EQ(written.zora[2], (famt::ZoraTies{3, 4, {{2, 2}}}));
}

TEST(SaveFamilyTies, passesTheWritersRefusalOfTooManyZoraOut) {
    TiedHood tied;
    famt::FamilyTies full;
    // The ids -32768 to -1 make 32768 entries, which the writer still accepts. The World's 2, 3
    // and 5 are not among them, so the save adds three more and goes over the limit.
    for (int id = -32768; id < 0; ++id)
        full.zora.push_back({static_cast<std::int16_t>(id), 1, {}});
    dbpf::StoredResource resource = dbpf::storeResource(kTiesKey, famt::write(full));
    // A record that does not read is passed over quietly, but one that can't be written must reach
    // the caller as an error.
    try {
        saveFamilyTies(resource, tied.world, {});
        FAIL() << "the record was written";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "FAMT: more Zora than a family ties record can hold");
    }
}

TEST(SaveNeighborCounter, rewritesACounterHoldingAnotherValue) {
    HoodWorld hood;
    hood.start().neighborCounter = 41;
    dbpf::StoredResource resource = dbpf::storeResource(kCounterKey, lotrecords::writeShortRecord(12));
    // The size matters because a counter record of another length is left alone, as the next test
    // shows.
    ASSERT_EQ(resource.bytes.size(), 14u);

    EXPECT_TRUE(saveNeighborCounter(resource, hood.world));

    EXPECT_EQ(resource.key, kCounterKey);
    EXPECT_EQ(resource.bytes, lotrecords::writeShortRecord(41));
}

TEST(SaveNeighborCounter, leavesTheSameValueAndARecordOfAnotherSize) {
    HoodWorld hood;
    World& world = hood.start();
    // As a signed 16-bit number 0x8001 is -32767, while the stored value is given as 32769. Both
    // are the same 16 bits and must compare as equal.
    world.neighborCounter = static_cast<std::int16_t>(0x8001);
    // Holds 12, not the World's value, so its extra byte is the only reason to leave it.
    Bytes longer = lotrecords::writeShortRecord(12);
    longer.push_back(0);
    for (const Bytes& stored : {lotrecords::writeShortRecord(0x8001), longer}) {
        dbpf::StoredResource resource = dbpf::storeResource(kCounterKey, stored);
        EXPECT_FALSE(saveNeighborCounter(resource, world));
        EXPECT_EQ(resource.bytes, stored);
    }
}

TEST(SaveNeighborCounter, passesTheDecompressorsErrorOut) {
    HoodWorld hood;
    dbpf::StoredResource resource = brokenResource(kCounterKey);
    // The same damage makes saveFamilyTies return false; here the exception gets through to the
    // caller.
    EXPECT_THROW(saveNeighborCounter(resource, hood.start()), std::runtime_error);
}

xobj::Token tokenOf(std::uint32_t guid) {
    xobj::Token token;
    token.id = guid;
    // The property follows the guid, so tokens with different guids differ in more than their id.
    // The guids used here fit a signed 16-bit number.
    token.properties = {static_cast<std::int16_t>(guid)};
    return token;
}

TEST(ToSavedTokens, dropsEmptyEntriesAndCopiesEveryFieldBack) {
    // The first token has a different value in each field, some of them negative, so a field that
    // is lost, swapped or stripped of its sign shows up.
    const std::vector<xobj::Token> stored{{0xA1B2C3D4, -2, 7, 0x12345678, -3, {4, -5}}, tokenOf(9)};
    Inventory::Tokens tokens = toTokens(stored);
    // One null goes between the tokens and one at the end; neither may leave a gap or an empty
    // token in the saved list.
    tokens.insert(tokens.begin() + 1, nullptr);
    tokens.push_back(nullptr);
    const std::vector<xobj::Token> saved = toSavedTokens(tokens);
    EXPECT_EQ(saved, stored);
    Inventory::Tokens again = toTokens(saved);
    ASSERT_EQ(again.size(), 2u);
    // tokens[0] is still the first stored token, since the null went in behind it.
    EXPECT_EQ(again[0]->guid, tokens[0]->guid);
    EXPECT_EQ(again[0]->flags, tokens[0]->flags);
    EXPECT_EQ(again[0]->storedValue, tokens[0]->storedValue);
    EXPECT_EQ(again[0]->archive, tokens[0]->archive);
    EXPECT_EQ(again[0]->category, tokens[0]->category);
    EXPECT_EQ(again[0]->properties, tokens[0]->properties);
    EXPECT_EQ(again[1]->guid, 9u);
    EXPECT_EQ(again[1]->properties, (std::vector<std::int16_t>{9}));
}

// The singular token's guid is one higher than the counted one's: storedInventory(20) holds 20 and
// 21, so the two lists can't be mixed up unnoticed.
ngbh::Inventory storedInventory(std::uint32_t guid) {
    return {ngbh::kInventoryVersion, {tokenOf(guid)}, {tokenOf(guid + 1)}};
}

// A global inventory, lot 2's and the inventories of Zora 3 and 9.
ngbh::Record inventoryRecord() {
    ngbh::Record record;
    record.text = "hood";
    record.inventory = storedInventory(10);
    // firstKeyed goes by lot and thirdKeyed by Zora. secondKeyed, the families' list, stays empty
    // so that a row can insert into it.
    record.firstKeyed = {{2, storedInventory(20)}};
    record.thirdKeyed = {{3, storedInventory(30)}, {9, storedInventory(90)}};
    return record;
}

// Describes one inventory to put into the World, where kind and owner together form its key.
struct Owned {
    InventoryKind kind;
    std::int32_t owner;
    std::uint32_t guid; // its one counted token; none singular
};

TEST(SaveInventories, writesTheWorldsInventoriesIntoTheirListsAndPassesOverTheRest) {
    using namespace inventory_kind;
    // What guid 7 in a row should look like once stored. It has no singular token, so a replaced
    // inventory must lose the one the record held: nothing is merged.
    const ngbh::Inventory fromWorld7{ngbh::kInventoryVersion, {tokenOf(7)}, {}};
    struct Row {
        const char* name;
        std::vector<Owned> inventories;
        std::set<std::int16_t> leftOut;
        unsigned count;
        std::function<void(ngbh::Record&)> expected; // none: the record stays byte for byte
        bool damaged = false;
    } rows[] = {
        {"a record that does not read", {{kNeighborhood, 0, 7}}, {}, 0, nullptr, true},
        {"no inventories in the World", {}, {}, 0, nullptr},
        {"the global one", {{kNeighborhood, 0, 7}}, {}, 1, [&](ngbh::Record& r) { r.inventory = fromWorld7; }},
        {"a lot's replaced", {{kLot, 2, 7}}, {}, 1, [&](ngbh::Record& r) { r.firstKeyed[0].second = fromWorld7; }},
        {"a family's inserted",
         {{kFamily, 6, 7}},
         {},
         1,
         [&](ngbh::Record& r) {
             r.secondKeyed = {{6, fromWorld7}};
         }},
        {"a Zora's between two",
         {{kNeighbor, 5, 7}, {kNeighbor, 9, 7}},
         {},
         2,
         [&](ngbh::Record& r) {
             r.thirdKeyed = {{3, storedInventory(30)}, {5, fromWorld7}, {9, fromWorld7}};
         }},
        {"left out, owners 0 and 40000, and the game-wide one",
         {{kNeighbor, 5, 7}, {kLot, 0, 7}, {kFamily, 40000, 7}, {kGameWide, 0, 7}},
         {5},
         0,
         nullptr},
    };
    // In the last row nothing may be written: 5 is left out, owner 0 is no lot's id, 40000 is more
    // than a signed 16-bit id can hold, and the game-wide inventory belongs to another package.
    for (const Row& row : rows) {
        HoodWorld hood;
        World& world = hood.start();
        for (const Owned& owned : row.inventories)
            world.inventoriesByOwner.emplace(std::pair{owned.kind, owned.owner},
                                             Inventory(toTokens({tokenOf(owned.guid)}), {}));
        Bytes stored = ngbh::writeRecord(inventoryRecord());
        // One byte after the record is enough to make it unreadable, and then even the global
        // inventory is not written.
        if (row.damaged) stored.push_back(0);
        const dbpf::ResourceKey key{ngbh::kResourceType, kOtherGroup, 1, 0};
        dbpf::StoredResource resource = dbpf::storeResource(key, stored);
        const Bytes before = resource.bytes;

        // Counts inventories, not records: the row with owners 5 and 9 gives 2 for a single
        // resource.
        EXPECT_EQ(saveInventories(resource, world, row.leftOut), row.count) << row.name;

        EXPECT_EQ(resource.key, key) << row.name;
        if (!row.expected) {
            EXPECT_EQ(resource.bytes, before) << row.name;
            continue;
        }
        ngbh::Record expected = inventoryRecord();
        row.expected(expected);
        // Compares the whole record, so the text and the lists that a row does not mention have to
        // come through unchanged.
        EXPECT_EQ(ngbh::readRecord(bodyOf(resource)), expected) << row.name;
    }
}

// Zora 4 and 5 with want histories; the neighborhood keeps slots and a leading want for 4 only.
struct WantingHood : HoodWorld {
    // Has another instance than the leading want in baseRecord, so a test can tell which of the
    // two was written.
    swaf::Want leading = wantOf(0x77);

    WantingHood() {
        hood.neighbor(4, 0x40);
        hood.neighbor(5, 0x50);
        // The 5 and 2 are the want and fear slots a new record for 4 should get. Zora 5 has no
        // such entry and falls back to 4 and 3.
        hood.saved.wantSlots[4] = {5, 2, 3};
        hood.saved.lifetimeWants[4] = leading;
        start();
        history(4);
        history(5);
    }

    // Creates the history if the Zora has none, which lets a test add one for an id of its own.
    WantHistory& history(std::int16_t id) {
        WantHistory& history = world.wantsState.histories[id];
        // Expected back as the record's historyValue: 104 for Zora 4.
        history.lastStamp = 100 + id;
        // Group 9 comes before group 2 on purpose, so the test of the written order can see the
        // sorting.
        history.groups = {{9, {wantOf(9)}}, {2, {wantOf(2), wantOf(2)}}};
        return history;
    }

    // A record that does not read fails the test but still gives an empty record, so the caller's
    // checks never use an empty optional. If given, rest receives the number of bytes after the
    // record.
    swaf::Record record(const dbpf::PackageImage& image, std::size_t place, std::size_t* rest = nullptr) const {
        std::optional<swaf::Record> read = swaf::readRecord(bodyOf(image.resources.at(place)), rest);
        EXPECT_TRUE(read);
        return read.value_or(swaf::Record{});
    }
};

// Its slots 6 and 1, value -4 and leading want 0x55 differ from what the neighborhood would
// supply, so a written record shows which source each came from.
swaf::Record baseRecord() {
    swaf::Record base;
    base.firstWant = wantOf(0x55);
    base.wantSlots = 6;
    base.fearSlots = 1;
    base.slotValue = -4;
    base.wants = {wantOf(8)};
    base.historyValue = 3;
    return base;
}

TEST(SaveWants, appendsAVersionSixRecordForAZoraWithAHistoryAndNoRecord) {
    WantingHood wanting;
    // An unrelated resource holds index 0, so the two new records must land at 1 and 2, in the
    // order of the ids.
    dbpf::PackageImage image = imageOf({{{1, 2, 3, 0}, {1}}});

    EXPECT_EQ(saveWants(image, wanting.world, {}), 2u);

    ASSERT_EQ(image.resources.size(), 3u);
    EXPECT_EQ(image.resources[1].key, wantsKey(4));
    EXPECT_EQ(image.resources[2].key, wantsKey(5));
    EXPECT_EQ(image.dataOrder, (std::vector<std::size_t>{0, 1, 2}));
    const swaf::Record slotted = wanting.record(image, 1);
    EXPECT_EQ(slotted.wantSlots, 5u);
    EXPECT_EQ(slotted.fearSlots, 2u);
    EXPECT_EQ(slotted.slotValue, 0);
    // The neighborhood has a leading want for 4, yet an appended record does not take it; only a
    // replaced one does, as the next test shows.
    EXPECT_FALSE(slotted.firstWant);
    EXPECT_EQ(slotted.historyValue, 104u);
    const swaf::Record plain = wanting.record(image, 2);
    EXPECT_EQ(plain.wantSlots, 4u);
    EXPECT_EQ(plain.fearSlots, 3u);
    EXPECT_EQ(plain.slotValue, 0);
}

TEST(SaveWants, replacesARecordOfAnOlderVersionWhole) {
    WantingHood wanting;
    // Leaves Zora 4 as the only one with a history, so that no record for 5 is appended.
    wanting.world.wantsState.histories.erase(5);
    dbpf::PackageImage image = imageOf({{wantsKey(4), test::ByteBuilder{}.u32(3).u32(0).u32(9).bytes}});

    EXPECT_EQ(saveWants(image, wanting.world, {}), 1u);

    // Starts at 1 so that the 0 expected below must have come from the reader.
    std::size_t rest = 1;
    const swaf::Record written = wanting.record(image, 0, &rest);
    EXPECT_EQ(rest, 0u);
    EXPECT_EQ(written.wantSlots, 5u);
    EXPECT_EQ(written.fearSlots, 2u);
    EXPECT_EQ(written.slotValue, 2);
    // The old version's content is not used; the leading want comes from the neighborhood.
    EXPECT_EQ(written.firstWant, wanting.leading);
}

TEST(SaveWants, keepsABaseRecordsLeadingWantCountsAndValueAndTheBytesAfterIt) {
    WantingHood wanting;
    wanting.world.wantsState.histories.erase(5);
    Bytes stored = swaf::writeRecord(baseRecord());
    const Bytes after = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight bytes behind the end of the record, which the rewrite must keep although it replaces
    // the record in front of them.
    stored.insert(stored.end(), after.begin(), after.end());
    dbpf::PackageImage image = imageOf({{wantsKey(4), stored}});

    EXPECT_EQ(saveWants(image, wanting.world, {}), 1u);

    const Bytes body = bodyOf(image.resources[0]);
    // Makes sure that the body is long enough for body.end() - 8 to be valid.
    ASSERT_GT(body.size(), after.size());
    EXPECT_TRUE(std::equal(after.begin(), after.end(), body.end() - 8));
    std::size_t rest = 0;
    const swaf::Record written = wanting.record(image, 0, &rest);
    EXPECT_EQ(rest, 8u);
    // The stored leading want wins over the neighborhood's 0x77, and so do the stored slot counts
    // over its 5 and 2.
    EXPECT_EQ(written.firstWant, wantOf(0x55));
    EXPECT_EQ(written.wantSlots, 6u);
    EXPECT_EQ(written.fearSlots, 1u);
    EXPECT_EQ(written.slotValue, -4);
    EXPECT_TRUE(written.wants.empty()); // the current lists, not the stored ones
    // Taken from the World's history, not from the 3 in the stored record.
    EXPECT_EQ(written.historyValue, 104u);
}

TEST(SaveWants, writesNoEmptyPlacesAndTheHistoryInWantIdOrder) {
    WantingHood wanting;
    // wantOf(0) is an empty place. The wants behind it move up, so 11, 0, 12, 13 is written as 11,
    // 12, 13.
    wanting.world.wantsById[4] = {wantOf(11), wantOf(0), wantOf(12), wantOf(13)};
    wanting.world.fearsById[4] = {wantOf(0), wantOf(21)};
    dbpf::PackageImage image;

    ASSERT_EQ(saveWants(image, wanting.world, {}), 2u);

    const swaf::Record written = wanting.record(image, 0);
    EXPECT_EQ(written.wants, (std::vector<swaf::Want>{wantOf(11), wantOf(12), wantOf(13)}));
    EXPECT_EQ(written.fears, std::vector<swaf::Want>{wantOf(21)});
    ASSERT_EQ(written.history.size(), 2u);
    // The World lists group 9 first, but the record has to start with 2.
    EXPECT_EQ(written.history[0].first, 2u);
    EXPECT_EQ(written.history[0].second.size(), 2u);
    EXPECT_EQ(written.history[1].first, 9u);
}

TEST(SaveWants, movesARecordOfAnotherGroupOntoItsOwnGroupInItsSlot) {
    WantingHood wanting;
    wanting.world.wantsState.histories.erase(5);
    // The only record for 4 lies in another group, so it is taken over and given a new key instead
    // of a second record being appended.
    dbpf::PackageImage image =
        imageOf({{{1, 2, 3, 0}, {1}}, {wantsKey(4, kOtherGroup), swaf::writeRecord(baseRecord())}});

    EXPECT_EQ(saveWants(image, wanting.world, {}), 1u);

    ASSERT_EQ(image.resources.size(), 2u);
    EXPECT_EQ(image.resources[1].key, wantsKey(4));
    // The 6 comes from the stored record; one built from the neighborhood would have 5.
    EXPECT_EQ(wanting.record(image, 1).wantSlots, 6u);
}

TEST(SaveWants, rewritesTheRecordUnderItsOwnKeyBeforeAnotherGroupsOfTheInstance) {
    WantingHood wanting;
    wanting.world.wantsState.histories.erase(5);
    const Bytes other = swaf::writeRecord(baseRecord());
    // The other group's record comes first, so a search that stops at the first match on the
    // instance would pick the wrong one and leave two records with the same key.
    dbpf::PackageImage image =
        imageOf({{wantsKey(4, kOtherGroup), other}, {wantsKey(4), swaf::writeRecord(baseRecord())}});

    EXPECT_EQ(saveWants(image, wanting.world, {}), 1u);

    EXPECT_EQ(image.resources[0].key, wantsKey(4, kOtherGroup));
    EXPECT_EQ(bodyOf(image.resources[0]), other);
    EXPECT_EQ(image.resources[1].key, wantsKey(4));
    EXPECT_EQ(wanting.record(image, 1).historyValue, 104u);
    // The image must also still be one that the package writer accepts.
    EXPECT_NO_THROW(dbpf::writeImage(image));
}

TEST(SaveWants, leavesTheRecordsOfUnreadableBytesIdsBelowOneAndLeftOutZoraUntouched) {
    struct Case {
        const char* name;
        std::int16_t id;
        Bytes stored;
        std::set<std::int16_t> leftOut;
    } cases[] = {
        {"version 6 that does not read", 4, test::ByteBuilder{}.u32(6).u32(0).bytes, {}},
        {"a later version", 4, test::ByteBuilder{}.u32(7).u32(0).bytes, {}},
        {"shorter than a version", 4, {3, 0}, {}},
        {"id 0", 0, swaf::writeRecord(baseRecord()), {}},
        {"a negative id", -3, swaf::writeRecord(baseRecord()), {}},
        {"left out", 4, swaf::writeRecord(baseRecord()), {4}},
    };
    for (const Case& row : cases) {
        WantingHood wanting;
        // Leaves only the row's Zora with a history, so any record written would be its own.
        wanting.world.wantsState.histories.clear();
        wanting.history(row.id);
        // The cast wraps a negative id: -3 becomes instance 0xFFFFFFFD, so the record does lie
        // under the key its id would give.
        const dbpf::ResourceKey key = wantsKey(static_cast<std::uint32_t>(row.id));
        dbpf::PackageImage image = imageOf({{key, row.stored}});
        EXPECT_EQ(saveWants(image, wanting.world, row.leftOut), 0u) << row.name;
        // The size matters as much as the bytes: no new record may be added beside one that is
        // left alone.
        ASSERT_EQ(image.resources.size(), 1u) << row.name;
        EXPECT_EQ(bodyOf(image.resources[0]), row.stored) << row.name;
    }
}

TEST(SaveWants, passesOverAZoraWhoseRecordTheWriterRefusesOnly) {
    WantingHood wanting;
    // The writer refuses a want with this argument, so the record for 4 can't be made.
    wanting.world.wantsById[4] = {wantOf(11, 70000)};
    const Bytes stored = swaf::writeRecord(baseRecord());
    dbpf::PackageImage image = imageOf({{wantsKey(4), stored}});

    // Only 5 is counted. The refusal for 4 stays inside saveWants and must not keep the other Zora
    // from being saved.
    EXPECT_EQ(saveWants(image, wanting.world, {}), 1u);

    ASSERT_EQ(image.resources.size(), 2u);
    EXPECT_EQ(bodyOf(image.resources[0]), stored);
    EXPECT_EQ(image.resources[1].key, wantsKey(5));
}

TEST(SaveWants, passesTheDecompressorsErrorOut) {
    WantingHood wanting;
    dbpf::PackageImage image;
    // Put together by hand because imageOf would store the bytes as a sound resource; dataOrder
    // then has to name the index itself.
    image.resources.push_back(brokenResource(wantsKey(4)));
    image.dataOrder = {0};
    // Damaged compressed data ends the whole call with an exception, whereas a refusal by the
    // writer costs only the one Zora its record.
    EXPECT_THROW(saveWants(image, wanting.world, {}), std::runtime_error);
}

} // namespace
} // namespace wrn::sim::hoodsave
