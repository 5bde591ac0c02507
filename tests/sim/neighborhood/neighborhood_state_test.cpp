/*
 * Checks how World layers a lot's changes over a neighborhood that it receives as a shared
 * constant value. Edits of the records make one private copy, which world.neighborhood then points
 * to. Entries per neighbor or pair, such as person data, relationships and wants, are filled from
 * the stored value on first request and live in the World's own maps. Read-only lookups prefer
 * such an entry and fall back to the stored value without creating one. setNeighborhood clears
 * those maps and sets the neighbor counter, so the tests call it before they prepare either.
 */
#include "sim/core/world.h"

#include "support/neighborhood_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace wrn::sim {
namespace {

using test::NeighborhoodBuilder;
using test::personDataOf;

constexpr std::uint32_t kFirstGuid = 0x7A000101;
constexpr std::uint32_t kSecondGuid = 0x7A000102;

// The records only a private copy may change.
auto recordsOf(const SavedNeighborhood& saved) {
    // The tuple holds references, so saved must outlive it. Comparing two such tuples compares the
    // six containers by value.
    return std::tie(saved.neighborIds, saved.neighbors, saved.familyLots, saved.familyMembers, saved.relationships,
                    saved.familyTies);
}

// Neighbors 1 and 2 with a stored relationship each way; neighbor 3 has none. Family 10 lives on lot 5.
NeighborhoodBuilder smallNeighborhood() {
    NeighborhoodBuilder hood;
    hood.neighbor(1, kFirstGuid, personDataOf(231, {{61, 10}}));
    hood.neighbor(2, kSecondGuid, personDataOf(231));
    // Ids 1 to 3 are taken and no next id is stored, so the neighbor counter of a world with this
    // neighborhood starts at 4.
    hood.neighbor(3, 0x7A000103, personDataOf(231));
    hood.saved.relationships[{1, 2}] = {1, 2, 3};
    hood.saved.relationships[{2, 1}] = {4, 5};
    hood.saved.familyLots[10] = 5;
    hood.saved.familyMembers[10] = {kFirstGuid};
    hood.saved.familyTies[1] = {{3, 2}};
    hood.saved.familyTies[2] = {{3, 1}};
    return hood;
}

// The change runs twice on the same world, so it must be callable again after it has taken effect.
struct RecordChange {
    const char* name;
    std::function<void(World&)> change;
};

class CopyOnWrite : public ::testing::TestWithParam<RecordChange> {};

TEST_P(CopyOnWrite, MakesOnePrivateCopyAndLeavesTheSavedValue) {
    const RecordChange& c = GetParam();
    NeighborhoodBuilder hood = smallNeighborhood();
    std::shared_ptr<const SavedNeighborhood> saved = hood.share();
    World world;
    world.setNeighborhood(saved);
    // Setting a neighborhood must not copy it yet; the first change does that.
    ASSERT_EQ(world.neighborhoodCopy, nullptr);

    c.change(world);
    ASSERT_NE(world.neighborhoodCopy, nullptr) << c.name;
    // Both pointers name the same object after a change, so code that reads world.neighborhood
    // sees the edits.
    EXPECT_EQ(world.neighborhood.get(), world.neighborhoodCopy.get()) << c.name;
    SavedNeighborhood* copy = world.neighborhoodCopy.get();
    c.change(world);
    EXPECT_EQ(world.neighborhoodCopy.get(), copy) << c.name;
    EXPECT_TRUE(recordsOf(*saved) == recordsOf(hood.saved)) << c.name;
}

// A change must not create a neighborhood where there is none, and addNeighbor must not note an id
// either.
TEST_P(CopyOnWrite, DoesNothingWithoutANeighborhood) {
    World world;
    GetParam().change(world);
    EXPECT_EQ(world.neighborhood, nullptr);
    EXPECT_EQ(world.neighborhoodCopy, nullptr);
    EXPECT_TRUE(world.addedNeighbors.empty());
}

// unlinkNeighbor(1) needs the copy because the stored pairs (1, 2) and (2, 1) name that neighbor.
// addFamilyMember passes a GUID that family 10 already lists, so the copy is made even though the
// list stays the same.
INSTANTIATE_TEST_SUITE_P(
    Changes, CopyOnWrite,
    ::testing::Values(RecordChange{"addNeighbor", [](World& w) { w.addNeighbor({}); }},
                      RecordChange{"unlinkNeighbor", [](World& w) { w.unlinkNeighbor(1); }},
                      RecordChange{"addFamily", [](World& w) { w.addFamily(11); }},
                      RecordChange{"addFamilyMember", [](World& w) { w.addFamilyMember(10, kFirstGuid); }},
                      RecordChange{"removeFamilyMember", [](World& w) { w.removeFamilyMember(10, kFirstGuid); }},
                      RecordChange{"setFamilyTie", [](World& w) { w.setFamilyTie(1, 3, 3); }},
                      RecordChange{"removeFamilyTie", [](World& w) { w.removeFamilyTie(1, 2); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyOnWriteNeeds, AChangeThatTouchesARecord) {
    NeighborhoodBuilder hood = smallNeighborhood();
    World world;
    world.setNeighborhood(hood.share());
    world.unlinkNeighbor(3); // no stored relationship names it
    world.addFamily(10);     // already there
    // kSecondGuid is not in family 10, and family 11 has no member list, so neither call finds
    // anything to remove.
    world.removeFamilyMember(10, kSecondGuid);
    world.removeFamilyMember(11, kFirstGuid);
    EXPECT_FALSE(world.setFamilyTie(2, 2, 3));
    EXPECT_EQ(world.neighborhoodCopy, nullptr);
    // Neighbor 3 is still noted as unlinked, although no stored record had to change.
    EXPECT_EQ(world.familyTreeOnly, std::set<std::int16_t>{3});
}

struct PersonDataCase {
    const char* name;
    std::size_t stored;
};

class PersonDataCopies : public ::testing::TestWithParam<PersonDataCase> {};

TEST_P(PersonDataCopies, HoldExactly231Values) {
    NeighborhoodBuilder hood;
    std::vector<std::int16_t> stored(GetParam().stored);
    // Counting up from 1 makes a shifted or lost value visible. 300 stored values are cut after
    // the 231st, 10 are followed by 221 zeros, and none at all gives 231 zeros.
    std::iota(stored.begin(), stored.end(), std::int16_t{1});
    hood.neighbor(4, kFirstGuid, stored);
    World world;
    world.setNeighborhood(hood.share());

    std::vector<std::int16_t>* copy = world.neighborPersonData(4);
    ASSERT_NE(copy, nullptr);
    std::vector<std::int16_t> expected = stored;
    expected.resize(231, 0);
    EXPECT_EQ(*copy, expected);
    (*copy)[0] = -5;
    // The second request returns the entry made by the first, with the -5 in it, and
    // livePersonData now prefers that entry. The stored data keeps its own length and values.
    EXPECT_EQ(world.neighborPersonData(4), copy);
    EXPECT_EQ(world.livePersonData(4), copy);
    EXPECT_EQ(world.neighbor(4)->personData, stored);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PersonDataCopies,
                         ::testing::Values(PersonDataCase{"cut", 300}, PersonDataCase{"padded", 10},
                                           PersonDataCase{"empty", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PersonData, OfAnUnknownNeighborIsNullAndNothingIsStored) {
    NeighborhoodBuilder hood = smallNeighborhood();
    World world;
    // Null stands for two cases, no neighborhood at all and an id without a neighbor. Neither may
    // leave an entry in personDataById.
    EXPECT_EQ(world.neighborPersonData(1), nullptr);
    world.setNeighborhood(hood.share());
    EXPECT_EQ(world.neighborPersonData(9), nullptr);
    EXPECT_EQ(world.livePersonData(9), nullptr);
    EXPECT_TRUE(world.personDataById.empty());
}

TEST(PersonData, LiveReadsMakeNoEntry) {
    NeighborhoodBuilder hood = smallNeighborhood();
    World world;
    world.setNeighborhood(hood.share());
    // Addresses are compared to show that the stored values themselves come back and not a copy. A
    // pair with no entry anywhere gives null and not an empty list.
    EXPECT_EQ(world.livePersonData(1), &world.neighborhood->neighbors.at(1).personData);
    EXPECT_EQ(world.neighborRelationshipIfAny(1, 2), &world.neighborhood->relationships.at({1, 2}));
    EXPECT_EQ(world.neighborRelationshipIfAny(1, 3), nullptr);
    EXPECT_TRUE(world.personDataById.empty());
    EXPECT_TRUE(world.relationshipsByPair.empty());
    EXPECT_TRUE(world.newRelationshipPairs.empty());

    // Unlike the reads above, this call copies the stored {1, 2, 3} into the world's own map for
    // writing. From then on the read-only lookup gives that copy.
    world.neighborRelationship(1, 2)[0] = 9;
    EXPECT_EQ(*world.neighborRelationshipIfAny(1, 2), (std::vector<std::int32_t>{9, 2, 3}));
    EXPECT_EQ(world.neighborhood->relationships.at({1, 2}), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(NeighborRelationship, OfANewPairIsNotedOnce) {
    NeighborhoodBuilder hood = smallNeighborhood();
    World world;
    world.setNeighborhood(hood.share());
    EXPECT_TRUE(world.neighborRelationship(3, 7).empty());
    world.neighborRelationship(3, 7).push_back(4);
    EXPECT_EQ(world.neighborRelationship(3, 7), std::vector<std::int32_t>{4});
    EXPECT_EQ(world.neighborRelationship(2, 1), (std::vector<std::int32_t>{4, 5}));
    // A pair is packed with the first id in the low 16 bits and the second in the high ones, so
    // (3, 7) is 0x00070003. Pair (2, 1) is stored in the neighborhood and therefore not new.
    EXPECT_EQ(world.newRelationshipPairs, std::vector<std::uint32_t>{3u | 7u << 16});

    World alone;
    // A negative id has to stay within its own half: -2 becomes 0xFFFE, and the pair 0x0005FFFE.
    // New pairs are noted without a neighborhood too.
    alone.neighborRelationship(-2, 5);
    EXPECT_EQ(alone.newRelationshipPairs, std::vector<std::uint32_t>{0xFFFEu | 5u << 16});
}

swaf::Want want(std::int16_t id) {
    swaf::Want made;
    made.id = id;
    made.instance = 0x100u + static_cast<std::uint32_t>(id);
    return made;
}

// total is a minimum length: wantsFrom(10, 2, 5) gives ids 10 and 11 and three empty wants, while
// wantsFrom(10, 6, 5) keeps all six.
std::vector<swaf::Want> wantsFrom(std::int16_t first, std::size_t count, std::size_t total) {
    std::vector<swaf::Want> wants;
    for (std::size_t i = 0; i < count; ++i)
        wants.push_back(want(static_cast<std::int16_t>(first + i)));
    wants.resize(std::max(count, total));
    return wants;
}

struct WantCase {
    const char* name;
    bool neighborhood;
    // The first slot number is the minimum for wants, the second for fears. Without a slot entry
    // or a neighborhood the minimums are 4 and 3.
    std::optional<swaf::Slots> slots;
    std::size_t storedWants;
    std::size_t storedFears;
    std::size_t wants; // stored ones first, then empty ones
    std::size_t fears;
};

class NeighborWants : public ::testing::TestWithParam<WantCase> {};

TEST_P(NeighborWants, AreTheStoredOnesPaddedToTheSlots) {
    const WantCase& c = GetParam();
    NeighborhoodBuilder hood;
    hood.neighbor(4, kFirstGuid);
    hood.saved.neighborWants[4] = wantsFrom(10, c.storedWants, 0);
    hood.saved.neighborFears[4] = wantsFrom(20, c.storedFears, 0);
    if (c.slots) hood.saved.wantSlots[4] = *c.slots;
    World world;
    if (c.neighborhood) world.setNeighborhood(hood.share());

    // The builder is filled in every case, but its wants and slots are out of reach when the
    // neighborhood is not set. The last case therefore expects 4 and 3 empty ones and not 6 and 6.
    std::size_t stored = c.neighborhood ? c.storedWants : 0;
    EXPECT_EQ(world.neighborWants(4), wantsFrom(10, stored, c.wants)) << c.name;
    stored = c.neighborhood ? c.storedFears : 0;
    EXPECT_EQ(world.neighborFears(4), wantsFrom(20, stored, c.fears)) << c.name;

    // Padding happens only when the entry is first made. A cleared list stays empty on the next
    // request, and no second entry appears.
    world.neighborWants(4).clear();
    EXPECT_TRUE(world.neighborWants(4).empty());
    EXPECT_EQ(world.wantsById.size(), 1u);
    EXPECT_EQ(world.fearsById.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Slots, NeighborWants,
                         ::testing::Values(WantCase{"five slots, two stored", true, swaf::Slots{5, 4, 0}, 2, 1, 5, 4},
                                           WantCase{"five slots, six stored", true, swaf::Slots{5, 2, 0}, 6, 3, 6, 3},
                                           WantCase{"no slot entry", true, std::nullopt, 2, 1, 4, 3},
                                           WantCase{"no slot entry, more stored", true, std::nullopt, 5, 5, 5, 5},
                                           WantCase{"no neighborhood", false, swaf::Slots{6, 6, 0}, 2, 2, 4, 3}));

TEST(NeighborDataTables, AreACopyOfTheStoredOnes) {
    NeighborhoodBuilder hood;
    hood.neighbor(4, kFirstGuid);
    hood.saved.dataTables[4][0x51].name = "scores";
    World world;
    world.setNeighborhood(hood.share());
    // The reference leads into the world's own map, so the next request sees the new name while
    // the stored table keeps the old one.
    std::map<std::uint32_t, DataTable>& tables = world.neighborDataTables(4);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables.at(0x51).name, "scores");
    tables.at(0x51).name = "changed";
    EXPECT_EQ(world.neighborDataTables(4).at(0x51).name, "changed");
    EXPECT_EQ(world.neighborhood->dataTables.at(4).at(0x51).name, "scores");
    EXPECT_TRUE(world.neighborDataTables(5).empty());
}

struct AddCase {
    const char* name;
    std::vector<std::int16_t> inUse;
    std::int16_t counter;
    std::optional<std::int16_t> id;
    std::int16_t counterAfter;
};

class AddNeighbor : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddNeighbor, TakesAnIdFromTheCounter) {
    const AddCase& c = GetParam();
    NeighborhoodBuilder hood;
    for (std::int16_t id : c.inUse)
        hood.neighbor(id, 0x100u + static_cast<std::uint32_t>(id));
    World world;
    world.setNeighborhood(hood.share());
    // This has to follow setNeighborhood, which sets the counter itself.
    world.neighborCounter = c.counter;

    SavedNeighbor added;
    added.guid = 0xABCD;
    std::optional<std::int16_t> id = world.addNeighbor(added);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(world.neighborCounter, c.counterAfter);
    ASSERT_TRUE(id);
    EXPECT_TRUE(world.neighborhood->neighborIds.contains(*id));
    EXPECT_EQ(world.neighborhood->neighbors.at(*id), added);
    EXPECT_EQ(world.addedNeighbors, std::set<std::int16_t>{*id});
}

// The counter's own id comes first: 32767 is taken although 1 is free too. If it is in use, the
// lowest free id serves, 3 for {1, 2, 5, 6} and 7 when 1 to 6 are taken. The counter ends one past
// the given id but does not move back, so it stays 5 after id 3. It stops at 32767, the greatest
// std::int16_t, and a counter of 0 counts as 1.
INSTANTIATE_TEST_SUITE_P(Ids, AddNeighbor,
                         ::testing::Values(AddCase{"the counter's id is free", {1, 2, 3, 4}, 5, 5, 6},
                                           AddCase{"a gap below the counter", {1, 2, 5, 6}, 5, 3, 5},
                                           AddCase{"past the counter", {1, 2, 3, 4, 5, 6}, 3, 7, 8},
                                           AddCase{"a counter below 1", {}, 0, 1, 2},
                                           AddCase{"the last id", {}, 32767, 32767, 32767}));

TEST(AddNeighbor, ReplacesAnEntryLeftUnderTheNewId) {
    NeighborhoodBuilder hood;
    hood.neighbor(1, 0x101);
    // Only neighborIds decides which ids are in use. This entry does not keep id 2 from being
    // given out, and the counter starts at 2.
    hood.saved.neighbors[2].guid = 0x999; // an entry without its id
    World world;
    world.setNeighborhood(hood.share());
    EXPECT_EQ(world.neighborCounter, 2);
    SavedNeighbor added;
    added.guid = 0xABCD;
    EXPECT_EQ(world.addNeighbor(added), std::optional<std::int16_t>(2));
    EXPECT_EQ(world.neighbor(2)->guid, 0xABCDu);
    EXPECT_EQ(hood.saved.neighbors.at(2).guid, 0x999u);
}

TEST(AddNeighbor, GivesNothingWhenEveryIdIsTaken) {
    auto saved = std::make_shared<SavedNeighborhood>();
    // The loop variable is an int because an std::int16_t cannot exceed 32767, so the condition
    // would stay true.
    for (int id = 1; id <= 32767; ++id)
        saved->neighborIds.insert(static_cast<std::int16_t>(id));
    World world;
    world.setNeighborhood(saved);
    world.neighborCounter = 40;
    EXPECT_EQ(world.addNeighbor({}), std::nullopt);
    // Even the failed search moves the counter, from 40 to the last id, but it makes no copy and
    // notes no neighbor.
    EXPECT_EQ(world.neighborCounter, 32767);
    EXPECT_EQ(world.neighborhoodCopy, nullptr);
    EXPECT_TRUE(world.addedNeighbors.empty());
}

TEST(UnlinkNeighbor, TakesItOutOfItsFamilyAndEveryRelationship) {
    NeighborhoodBuilder hood = smallNeighborhood();
    hood.saved.relationships[{2, 3}] = {7};
    std::shared_ptr<const SavedNeighborhood> saved = hood.share();
    World world;
    world.setNeighborhood(saved);
    // These pairs exist only in the world. The two that name neighbor 1, once in each place, have
    // to go, and (2, 4) has to stay.
    world.neighborRelationship(1, 4);
    world.neighborRelationship(4, 1);
    world.neighborRelationship(2, 4);
    std::vector<std::uint32_t> pairs = world.newRelationshipPairs;

    world.unlinkNeighbor(1);
    // Unlinking writes to the lot's copy of the person data, setting value 165 and clearing the
    // family in value 61. at() throws if no such copy was made.
    const std::vector<std::int16_t>& data = world.personDataById.at(1);
    EXPECT_EQ(data[165], 1);
    EXPECT_EQ(data[61], 0);
    std::vector<std::pair<std::int16_t, std::int16_t>> left;
    for (const auto& [pair, values] : world.relationshipsByPair)
        left.push_back(pair);
    EXPECT_EQ(left, (std::vector<std::pair<std::int16_t, std::int16_t>>{{2, 4}}));
    left.clear();
    for (const auto& [pair, values] : world.neighborhood->relationships)
        left.push_back(pair);
    EXPECT_EQ(left, (std::vector<std::pair<std::int16_t, std::int16_t>>{{2, 3}}));
    EXPECT_EQ(saved->relationships.size(), 3u);
    EXPECT_EQ(world.familyTreeOnly, std::set<std::int16_t>{1});
    // The list of new pairs is not trimmed, so it can name pairs that no longer have an entry.
    EXPECT_EQ(world.newRelationshipPairs, pairs);
}

TEST(UnlinkNeighbor, OfANeighborWithoutPersonDataChangesNothing) {
    NeighborhoodBuilder hood = smallNeighborhood();
    World world;
    world.setNeighborhood(hood.share());
    // Neighbor 9 is unknown to the neighborhood, yet the world can hold a relationship that names
    // it. Without person data the unlinking changes nothing, so this entry stays.
    world.neighborRelationship(9, 1);
    world.unlinkNeighbor(9);
    EXPECT_TRUE(world.familyTreeOnly.empty());
    EXPECT_EQ(world.relationshipsByPair.size(), 1u);
    EXPECT_TRUE(world.personDataById.empty());
}

TEST(Names, FirstNamesAndSurnamesCountTheirChanges) {
    World world;
    world.setNeighborFirstName(3, "Ada");
    world.setNeighborFirstName(3, "Bea");
    world.setNeighborSurname(3, "Cole");
    world.setNeighborLanguageNames(3, {{"de", "Bea"}});
    world.setNeighborLanguageNames(3, {{"fr", "Béa"}});
    // Two first names and one surname make 3. Language names do not count, and each call replaces
    // the neighbor's whole list, so the first one is gone.
    EXPECT_EQ(world.namesVersion, 3u);
    EXPECT_EQ(world.firstNames.at(3), "Bea");
    EXPECT_EQ(world.surnames.at(3), "Cole");
    EXPECT_EQ(world.languageNames.at(3), (std::vector<std::pair<std::string, std::string>>{{"fr", "Béa"}}));
}

TEST(SetNeighborhood, DropsTheChangesOnTopAndKeepsTheLotsOwn) {
    NeighborhoodBuilder hood = smallNeighborhood();
    std::shared_ptr<const SavedNeighborhood> saved = hood.share();
    World world;
    world.setNeighborhood(saved);
    // The calls up to inventory fill what belongs to one neighborhood and is dropped with it,
    // apart from the new id 4, which stays in addedNeighbors. The names, funds and object
    // relationships set after them outlast the switch.
    world.addNeighbor({});
    world.unlinkNeighbor(1);
    world.neighborRelationship(3, 7);
    world.neighborWants(1);
    world.neighborFears(1);
    world.neighborDataTables(1);
    world.inventory(0, 0);
    world.setNeighborFirstName(1, "Ada");
    world.setNeighborSurname(1, "Cole");
    world.setNeighborLanguageNames(1, {{"de", "Ada"}});
    world.setFamilyLastSavedFunds(10, 500);
    world.liveFamilyFunds[10] = 600;
    world.objectRelationships[{1, 2}] = {3};

    auto next = std::make_shared<SavedNeighborhood>();
    next->nextNeighborId = 12;
    world.setNeighborhood(next);
    // The world points straight at the new value, and the private copy of the old one is gone.
    EXPECT_EQ(world.neighborhood, next);
    EXPECT_EQ(world.neighborhoodCopy, nullptr);
    EXPECT_EQ(world.neighborCounter, 12);
    EXPECT_TRUE(world.relationshipsByPair.empty());
    EXPECT_TRUE(world.newRelationshipPairs.empty());
    EXPECT_TRUE(world.personDataById.empty());
    EXPECT_TRUE(world.wantsById.empty());
    EXPECT_TRUE(world.fearsById.empty());
    EXPECT_TRUE(world.dataTablesById.empty());
    EXPECT_TRUE(world.inventoriesByOwner.empty());
    EXPECT_TRUE(world.familyTreeOnly.empty());
    EXPECT_EQ(world.addedNeighbors, std::set<std::int16_t>{4});
    EXPECT_EQ(world.firstNames.size(), 1u);
    EXPECT_EQ(world.surnames.size(), 1u);
    EXPECT_EQ(world.languageNames.size(), 1u);
    // The two name changes made before the switch are still counted, and the switch adds none.
    EXPECT_EQ(world.namesVersion, 2u);
    EXPECT_EQ(world.lastSavedFunds.at(10), 500);
    EXPECT_EQ(world.liveFamilyFunds.at(10), 600);
    EXPECT_EQ(world.objectRelationships.size(), 1u);
    EXPECT_TRUE(recordsOf(*saved) == recordsOf(hood.saved));
}

struct CounterCase {
    const char* name;
    std::optional<std::int16_t> next;
    std::vector<std::int16_t> ids;
    bool neighborhood;
    std::int16_t counter;
};

class StartingCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(StartingCounter, IsTheStoredNextIdElseOnePastTheHighest) {
    const CounterCase& c = GetParam();
    auto saved = std::make_shared<SavedNeighborhood>();
    saved->nextNeighborId = c.next;
    saved->neighborIds.insert(c.ids.begin(), c.ids.end());
    World world;
    // No case expects 99, so a counter that setNeighborhood left alone would fail.
    world.neighborCounter = 99;
    world.setNeighborhood(c.neighborhood ? saved : nullptr);
    EXPECT_EQ(world.neighborCounter, c.counter);
}

// A stored next id wins even over a higher id in use, 12 against 40. Otherwise the counter is one
// past the highest id, except that 32767 stays, since 32768 does not fit the type. No ids and no
// neighborhood both give 1.
INSTANTIATE_TEST_SUITE_P(Counters, StartingCounter,
                         ::testing::Values(CounterCase{"stored", 12, {3, 40}, true, 12},
                                           CounterCase{"highest", std::nullopt, {3, 9}, true, 10},
                                           CounterCase{"no ids", std::nullopt, {}, true, 1},
                                           CounterCase{"highest possible", std::nullopt, {32767}, true, 32767},
                                           CounterCase{"no neighborhood", std::nullopt, {}, false, 1}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the spaces have to be replaced.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
} // namespace wrn::sim
