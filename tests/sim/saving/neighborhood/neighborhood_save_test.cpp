/*
 * Checks fillNeighborhoodPackage by kind of record: relationships, family records, descriptions,
 * the played lot's description, and the ties, inventories, counter and wants. A test usually
 * builds a PlayedLot, which pairs a saved neighborhood with a running World, and an in-memory
 * image whose slots it knows by position. The fill changes that image in place and returns counts
 * of what it wrote. The test then reads the slots through bodyOf and the format readers, or
 * compares raw bytes where a record must stay as it was.
 */
#include "sim/saving/neighborhood/neighborhood_save.h"

#include "formats/lot/lot_counters.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "formats/nhood/swaf.h"
#include "sim/neighborhood/relationship_table.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/neighborhood_records.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace wrn::sim {
namespace {

using namespace hoodfixture;
using hoodsave::bodyOf;

constexpr std::uint32_t kLot = 12;
constexpr std::uint32_t kHousehold = 5;
constexpr std::uint32_t kPersonGroup = 0x7F100000;

dbpf::ResourceKey descriptionKey(std::int16_t id) { return {sdsc::kResourceType, kOwnGroup, std::uint32_t(id), 0}; }

// Owner 1 and target 2 give 0x10002. Both ids must be non-negative: a negative target would be
// sign-extended and overwrite the owner's half.
dbpf::ResourceKey relationshipKey(std::int16_t owner, std::int16_t target) {
    return {srel::kResourceType, kOwnGroup, (std::uint32_t(owner) << 16) | std::uint32_t(target), 0};
}

dbpf::ResourceKey familyKey(std::uint32_t id) { return {fami::kResourceType, kOtherGroup, id, 0}; }

// Person data starts as -1 throughout, so a value the fill wrote, even a 0, can be told from one
// it left alone.
Bytes descriptionOf(std::int16_t id, std::uint32_t guid, std::vector<std::uint32_t> list = {}) {
    sdsc::Record record;
    record.neighborId = id;
    record.zoraId = guid;
    record.list = std::move(list);
    record.personData.fill(-1);
    return sdsc::writeRecord(record);
}

Bytes relationshipOf(std::vector<std::uint32_t> values) { return srel::writeRecord({std::move(values)}); }

// The second field is one higher than the first, for example 100 and 101, so a test can see which
// of the two was written.
Bytes familyOf(std::int32_t funds, std::vector<std::uint32_t> members) {
    fami::Family family;
    family.version = fami::kWrittenVersion;
    family.funds = funds;
    family.secondFunds = funds + 1;
    family.members = std::move(members);
    return fami::write(family);
}

// A description that can't be read fails the test but gives an empty record, so the remaining
// checks still run without touching an empty optional.
sdsc::Record descriptionIn(const dbpf::PackageImage& image, std::size_t place) {
    std::optional<sdsc::Record> record = sdsc::readRecord(bodyOf(image.resources[place]));
    EXPECT_TRUE(record) << place;
    return record.value_or(sdsc::Record{});
}

std::vector<std::uint32_t> valuesIn(const dbpf::StoredResource& resource) {
    std::optional<srel::Record> record = srel::readRecord(bodyOf(resource));
    EXPECT_TRUE(record);
    return record ? record->values : std::vector<std::uint32_t>{};
}

fami::Family familyIn(const dbpf::PackageImage& image, std::size_t place) {
    return fami::parse(bodyOf(image.resources[place]));
}

// The fill is expected to make 35000 of these two values, as 3 * 10000 + 5000. With 14 globals or
// fewer, index 14 doesn't exist, so neither is set.
std::vector<std::int16_t> globalsWithFunds(std::size_t count = 256) {
    std::vector<std::int16_t> globals(count, 0);
    if (count > 14) {
        globals[13] = 5000;
        globals[14] = 3;
    }
    return globals;
}

// Zora 1, 2 and 3 of family 5, which lives on the played lot; Zora 1 stands on it. Zora 7 was made this run.
struct PlayedLot : HoodWorld {
    dbpf::PackageImage lotImage;
    std::vector<std::int16_t> globals = globalsWithFunds();

    // The saved neighborhood is complete before start() is called, and the World's own state is
    // set after it. Tests that change hood.saved later call start() again.
    PlayedLot() {
        hood.neighbor(1, 0x10, test::personDataOf(231, {{8, 80}, {9, 90}, {100, 100}})).relationshipTable = {2, 3};
        hood.neighbor(2, 0x20, test::personDataOf(231, {{8, 81}}));
        // Only 20 values instead of 231, for the case where a description has more places than the
        // neighborhood has data.
        hood.neighbor(3, 0x30, test::personDataOf(20, {{9, 93}}));
        hood.neighbor(7, 0x70, test::personDataOf(231, {{9, 97}}));
        hood.saved.familyLots[kHousehold] = kLot;
        // 0x70 stands in the middle, so leaving out Zora 7 must close the gap and keep the order
        // of the others.
        hood.saved.familyMembers[kHousehold] = {0x10, 0x70, 0x20};
        hood.saved.familyLots[6] = 0;
        hood.saved.relationships[{1, 2}] = {5, 6};
        hood.saved.relationships[{1, 3}] = {7};
        // An empty relationship without a stored record: no resource is to be made for it, and 1
        // must not enter Zora 2's list because of it.
        hood.saved.relationships[{2, 1}] = {};
        start().currentLot = kLot;
        world.addedNeighbors = {7};
        SimObject& zora = *world.create(kPersonGroup, test::personWithGuid(0x10), 0);
        // The live object disagrees with the neighborhood's 80 and 90 at places 8 and 9. The
        // written description is expected to take 80 at place 8 but -9 at place 9.
        zora.ensurePersonData()[8] = -8;
        zora.ensurePersonData()[9] = -9;
    }

    // lotImage stays empty unless a test sets it, and then no lot description can be written.
    NeighborhoodSaveCounts fill(dbpf::PackageImage& image, NewNeighbors newNeighbors = NewNeighbors::save) {
        return fillNeighborhoodPackage(image, lotImage, kLot, world, globals, newNeighbors);
    }
};

TEST(FillNeighborhoodPackage, rewritesChangedRelationshipsInTheirSlotsAndLeavesEqualOnesAsTheyWere) {
    PlayedLot played;
    played.world.relationshipsByPair[{1, 2}] = {9, 6}; // the World's own beat the saved {5, 6}
    dbpf::PackageImage image = imageOf({
        {relationshipKey(1, 2), relationshipOf({5, 6})},
        {relationshipKey(1, 3), relationshipOf({7})},
        {descriptionKey(1), descriptionOf(1, 0x10, {2, 3})},
    });
    const dbpf::PackageImage before = image;

    const NeighborhoodSaveCounts counts = played.fill(image);

    EXPECT_EQ(counts.relationships, 1u);
    // Zora 7 was made this run, so the fill may append its description and DNA; beyond those, no
    // resource may be added.
    ASSERT_EQ(image.resources.size(), 3u + counts.newDescriptions + counts.newDna);
    EXPECT_EQ(image.resources[0].key, before.resources[0].key);
    EXPECT_EQ(valuesIn(image.resources[0]), (std::vector<std::uint32_t>{9, 6}));
    // Compares the stored bytes and not just the values, so even an equal rewrite in another form
    // would fail.
    EXPECT_EQ(image.resources[1].bytes, before.resources[1].bytes);
    EXPECT_EQ(descriptionIn(image, 2).list, (std::vector<std::uint32_t>{2, 3}));
}

TEST(FillNeighborhoodPackage, appendsANewRelationshipLastAndListsItInItsOwnersDescription) {
    PlayedLot played;
    played.world.neighborRelationship(2, 3) = {4};
    played.world.neighborRelationship(3, 2); // no values and no record: nothing to write
    // Gives the fill a wants record to append as well, so that the order of the two appended kinds
    // can be checked.
    played.world.wantsState.histories[2].lastStamp = 4;
    dbpf::PackageImage image = imageOf({
        {descriptionKey(2), descriptionOf(2, 0x20)},
        {descriptionKey(3), descriptionOf(3, 0x30)},
    });
    const Bytes untouched = image.resources[1].bytes;

    const NeighborhoodSaveCounts counts = played.fill(image);

    EXPECT_EQ(counts.relationships, 1u);
    EXPECT_EQ(counts.wants, 1u);
    // Only Zora 2 owns a written relationship. Zora 1 is live but has no description in this
    // image, and Zora 3 wrote nothing.
    EXPECT_EQ(counts.descriptions, 1u);
    EXPECT_EQ(image.resources[1].bytes, untouched);
    const dbpf::StoredResource& last = image.resources.back();
    EXPECT_EQ(last.key, relationshipKey(2, 3));
    EXPECT_EQ(valuesIn(last), (std::vector<std::uint32_t>{4}));
    // Wants are appended before relationships, so the wants record is next to last.
    EXPECT_EQ(image.resources[image.resources.size() - 2].key.type, swaf::kResourceType);
    EXPECT_EQ(image.dataOrder.back(), image.resources.size() - 1);
    EXPECT_EQ(descriptionIn(image, 0).list, (std::vector<std::uint32_t>{3}));
    for (const dbpf::StoredResource& resource : image.resources)
        EXPECT_NE(resource.key, relationshipKey(3, 2));
}

// Zora 7 of the fixture, made this run, with a stored relationship each way and a new one from Zora 1.
struct MadeZoraCase {
    const char* name;
    NewNeighbors newNeighbors;
    bool describedBefore; // an earlier save of this run wrote its description
    bool written;
};

// Leaving out means more than skipping the Zora's own description: relationships from and to it,
// its place in the family and its entry in other lists go too. A description of it already in the
// package overrides leaveOut, and then the results equal those of a normal save.
TEST(FillNeighborhoodPackage, leavesOutTheZoraMadeThisRunUnlessAnEarlierSaveWroteThem) {
    const MadeZoraCase cases[] = {
        {"left out", NewNeighbors::leaveOut, false, false},
        {"saved", NewNeighbors::save, false, true},
        {"left out but saved before", NewNeighbors::leaveOut, true, true},
    };
    for (const MadeZoraCase& row : cases) {
        PlayedLot played;
        std::vector<Keyed> stored = {
            {relationshipKey(2, 7), relationshipOf({1})},        {relationshipKey(1, 2), relationshipOf({5, 6})},
            {relationshipKey(1, 3), relationshipOf({7})},        {familyKey(kHousehold), familyOf(0, {0x10})},
            {descriptionKey(1), descriptionOf(1, 0x10, {2, 3})},
        };
        // Differs from the stored {1}, so slot 0 shows whether a relationship to the made Zora was
        // updated in place.
        played.hood.saved.relationships[{2, 7}] = {2};
        played.start().currentLot = kLot;
        played.world.addedNeighbors = {7};
        played.world.neighborRelationship(1, 7) = {3};
        played.world.neighborRelationship(7, 2) = {8};
        // Added last, so the slots 0 to 4 that the checks read stay the same in each case.
        if (row.describedBefore) stored.push_back({descriptionKey(7), descriptionOf(7, 0x70)});
        dbpf::PackageImage image = imageOf(stored);

        const NeighborhoodSaveCounts counts = played.fill(image, row.newNeighbors);

        // The three are the changed 2 to 7 and the new 1 to 7 and 7 to 2. The stored 1 to 2 and 1
        // to 3 equal the World's and don't count.
        EXPECT_EQ(counts.relationships, row.written ? 3u : 0u) << row.name;
        EXPECT_EQ(valuesIn(image.resources[0]), (std::vector<std::uint32_t>{row.written ? 2u : 1u})) << row.name;
        const std::vector<std::uint32_t> members = familyIn(image, 3).members;
        const std::vector<std::uint32_t> wanted =
            row.written ? std::vector<std::uint32_t>{0x10, 0x70, 0x20} : std::vector<std::uint32_t>{0x10, 0x20};
        EXPECT_EQ(members, wanted) << row.name;
        const std::vector<std::uint32_t> listOfOne = descriptionIn(image, 4).list;
        // Counting, instead of just looking for 7, also catches a target listed twice.
        EXPECT_EQ(std::count(listOfOne.begin(), listOfOne.end(), 7u), row.written ? 1 : 0) << row.name;
        bool appended = false;
        for (const dbpf::StoredResource& resource : image.resources)
            appended = appended || resource.key == relationshipKey(1, 7) || resource.key == relationshipKey(7, 2);
        EXPECT_EQ(appended, row.written) << row.name;
    }
}

TEST(FillNeighborhoodPackage, givesTheHouseholdTheSimulationsFundsInBothFields) {
    PlayedLot played;
    dbpf::PackageImage image = imageOf({{familyKey(kHousehold), familyOf(100, {0x10, 0x70, 0x20})}});

    const NeighborhoodSaveCounts counts = played.fill(image);

    EXPECT_TRUE(counts.householdFundsSaved);
    EXPECT_EQ(counts.household, (std::pair<std::uint32_t, std::int32_t>{kHousehold, 35000}));
    // The stored members already equal the neighborhood's in the same order, so the funds alone
    // cause this rewrite.
    EXPECT_EQ(counts.memberLists, 0u);
    EXPECT_EQ(familyIn(image, 0).funds, 35000);
    // Stored as 101 before; for the played household both fields get the same amount.
    EXPECT_EQ(familyIn(image, 0).secondFunds, 35000);
}

TEST(FillNeighborhoodPackage, leavesFamilyRecordsItCannotOrNeedNotRewriteAsTheyWere) {
    // This record and the next list only 0x10, unlike the neighborhood. A fill that rewrote them
    // would change the members too, so unchanged bytes show that the whole record was passed over.
    Bytes older = familyOf(100, {0x10});
    older[4] = 84;
    Bytes trailing = familyOf(100, {0x10});
    trailing.push_back(0);
    // Members that already match leave the funds as the only possible change, and with 14 globals
    // there are no funds to read.
    const Bytes whole = familyOf(100, {0x10, 0x70, 0x20});
    struct Case {
        const char* name;
        Bytes bytes;
        // Number of globals handed to the fill. 14 ends at index 13, one short of the second funds
        // value.
        std::size_t globals;
    } cases[] = {
        {"version 84", older, 256},
        {"bytes after it", trailing, 256},
        {"does not parse", Bytes{0x49, 0x4D}, 256},
        {"fourteen globals", whole, 14},
    };
    for (const Case& row : cases) {
        PlayedLot played;
        played.globals = globalsWithFunds(row.globals);
        dbpf::PackageImage image = imageOf({{familyKey(kHousehold), row.bytes}});
        // Taken from the image and not from row.bytes, since the stored form is what has to stay.
        const Bytes stored = image.resources[0].bytes;

        const NeighborhoodSaveCounts counts = played.fill(image);

        EXPECT_EQ(image.resources[0].bytes, stored) << row.name;
        EXPECT_FALSE(counts.householdFundsSaved) << row.name;
        EXPECT_FALSE(counts.household) << row.name;
        EXPECT_EQ(counts.memberLists, 0u) << row.name;
    }
}

TEST(FillNeighborhoodPackage, writesFundsBehaviourSetIntoTheFundsFieldOnlyAndOnlyWhenTheyDiffer) {
    PlayedLot played;
    // Family 6 is not the played household, so its amount comes from here and not from the
    // globals: the stored 100 and 101 become 777 and 101.
    played.world.liveFamilyFunds[6] = 777;
    // Equal to the stored funds, so the record must not be rewritten. The neighborhood has no
    // member list for family 8, and the stored {0x30} stays as well.
    played.world.liveFamilyFunds[8] = 100;
    dbpf::PackageImage image = imageOf({{familyKey(6), familyOf(100, {})}, {familyKey(8), familyOf(100, {0x30})}});
    const Bytes unchanged = image.resources[1].bytes;

    const NeighborhoodSaveCounts counts = played.fill(image);

    EXPECT_EQ(familyIn(image, 0).funds, 777);
    EXPECT_EQ(familyIn(image, 0).secondFunds, 101);
    EXPECT_EQ(image.resources[1].bytes, unchanged);
    EXPECT_FALSE(counts.householdFundsSaved);
}

TEST(FillNeighborhoodPackage, replacesAMemberListThatDiffersFromTheNeighborhoods) {
    PlayedLot played;
    // Too few globals for the funds. The member list must still be replaced, which shows that the
    // two updates don't depend on each other.
    played.globals.resize(3);
    dbpf::PackageImage image = imageOf({{familyKey(kHousehold), familyOf(100, {0x20})}});

    const NeighborhoodSaveCounts counts = played.fill(image, NewNeighbors::leaveOut);

    EXPECT_EQ(counts.memberLists, 1u);
    // The neighborhood's {0x10, 0x70, 0x20} without the left out 0x70.
    EXPECT_EQ(familyIn(image, 0).members, (std::vector<std::uint32_t>{0x10, 0x20}));
    EXPECT_EQ(familyIn(image, 0).funds, 100);
}

TEST(FillNeighborhoodPackage, writesOnlyTheDescriptionsOfLiveZoraAndWrittenOwners) {
    PlayedLot played;
    // Makes Zora 2's data live without an object on the lot. Only place 9 is set, so the other
    // places show whether this data or the neighborhood's was written.
    played.world.personDataById[2] = test::personDataOf(231, {{9, 22}});
    // The stored records for 2 to 1 and 3 to 1 are empty, so both are rewritten and make their
    // owners' descriptions due for writing.
    played.world.neighborRelationship(2, 1) = {1};
    played.world.neighborRelationship(3, 1) = {1};
    dbpf::PackageImage image = imageOf({
        {descriptionKey(1), descriptionOf(1, 0x10, {2, 3})},
        {descriptionKey(2), descriptionOf(2, 0x20)},
        {descriptionKey(3), descriptionOf(3, 0x30)},
        {descriptionKey(4), descriptionOf(4, 0x40)},
        {relationshipKey(2, 1), relationshipOf({})},
        {relationshipKey(3, 1), relationshipOf({})},
    });
    const Bytes untouched = image.resources[3].bytes;

    const NeighborhoodSaveCounts counts = played.fill(image);

    // Zora 1 is on the lot, and Zora 2 and 3 own written relationships. Zora 4 is neither live nor
    // an owner, so its description stays.
    EXPECT_EQ(counts.descriptions, 3u);
    EXPECT_EQ(image.resources[3].bytes, untouched);
    const sdsc::Record live = descriptionIn(image, 0);
    EXPECT_EQ(live.personData[8], 80);
    EXPECT_EQ(live.personData[9], -9);
    EXPECT_EQ(live.personData[100], 0); // the object's value, not the neighborhood's
    EXPECT_EQ(descriptionIn(image, 1).personData[9], 22);
    // The neighborhood has 81 here; the World's own data for Zora 2 takes its place as a whole.
    EXPECT_EQ(descriptionIn(image, 1).personData[8], 0);
    const sdsc::Record shortData = descriptionIn(image, 2);
    EXPECT_EQ(shortData.personData[9], 93);
    // Zora 3 has data for places 0 to 19 only. The places after that are written as 0 instead of
    // keeping the stored -1.
    EXPECT_EQ(shortData.personData[20], 0);
    EXPECT_EQ(shortData.personData[230], 0);
}

TEST(FillNeighborhoodPackage, buildsARelationshipListFromTheKeptCurrentAndCreatedTargets) {
    PlayedLot played;
    // The order 3, 9, 2 is neither sorted nor limited to current targets: Zora 1 has no
    // relationship to 9.
    played.hood.saved.neighbors[1].relationshipTable = {3, 9, 2};
    played.hood.saved.relationships[{1, 7}] = {1};
    played.hood.saved.neighborIds.insert(4); // known by id only: its description keeps its own list
    played.hood.saved.relationships[{4, 1}] = {1};
    played.start().addedNeighbors = {7};
    played.world.neighborRelationship(1, 5) = {2};
    played.world.neighborRelationship(1, 6) = {};
    played.world.neighborRelationship(1, 8) = {3};
    // Slot 0's own stored list is empty, so its kept targets have to come from the neighborhood's
    // table. Slot 1 is the opposite case, with a list only in the package.
    dbpf::PackageImage image = imageOf({
        {descriptionKey(1), descriptionOf(1, 0x10)},
        {descriptionKey(4), descriptionOf(4, 0x40, {1, 9})},
        {relationshipKey(1, 8), relationshipOf({3})},
        {relationshipKey(4, 1), relationshipOf({})},
    });

    played.fill(image, NewNeighbors::leaveOut);

    // 7 is left out, 6 has neither values nor a record; 5 is appended and 8 has its record.
    const std::vector<std::uint32_t> kept = {3, 9, 2};
    const std::vector<std::uint32_t> current = {2, 3, 5, 6, 8};
    const std::vector<std::uint32_t> created = {5, 8};
    // The expected list comes from savedRelationshipList itself, so this checks which three inputs
    // the fill gathers and not how they are merged.
    EXPECT_EQ(descriptionIn(image, 0).list, savedRelationshipList(kept, current, created));
    // The stored {1, 9} loses 9, to which Zora 4 has no relationship here.
    EXPECT_EQ(descriptionIn(image, 1).list, (std::vector<std::uint32_t>{1}));
}

TEST(FillNeighborhoodPackage, rewritesADescriptionItAppendedWhenItsZoraIsLive) {
    PlayedLot played;
    played.hood.saved.neighbors[7].genes = {{1, {"a", "b"}}, {6, {"c", "c"}}};
    played.start();
    SimObject& born = *played.world.create(kPersonGroup, test::personWithGuid(0x70), 0);
    // Beats the neighborhood's 97, which alone would be the value if the appended description
    // weren't rewritten.
    born.ensurePersonData()[9] = -7;
    dbpf::PackageImage image = imageOf({{{0x0A000001, 1, 1, 0}, {1, 2, 3}}});

    const NeighborhoodSaveCounts counts = played.fill(image);

    EXPECT_EQ(counts.newDescriptions, 1u);
    EXPECT_EQ(counts.newDna, 1u);
    // The same record counts twice, once as new and once as a description written from a live
    // Zora, so the appended resource must be found by the later step.
    EXPECT_EQ(counts.descriptions, 1u);
    ASSERT_EQ(image.resources[1].key, descriptionKey(7));
    EXPECT_EQ(descriptionIn(image, 1).personData[9], -7);
}

nhood::LotInfoRecord lotInfo() {
    nhood::LotInfoRecord info;
    info.width = 3;
    info.name = "played";
    info.infoList = {4, 5};
    return info;
}

// Name and lights are values the fill should replace, while the lot number should survive it.
Bytes lotDescriptionOf(std::uint32_t number) {
    nhood::LotDescriptionRecord record;
    record.info.name = "as saved";
    record.lotNumber = number;
    record.roomLights = {{9, 9}};
    return nhood::writeLotDescriptionRecord(record);
}

dbpf::ResourceKey lotDescriptionKey(std::uint32_t instance) {
    return {nhood::kLotDescriptionType, kOtherGroup, instance, 0};
}

// The room lights come from the World if it has them and otherwise from the neighborhood's entry
// for the lot. Both sources are given out of order here, with rooms 3, 1 and 5, 2, and the written
// pairs must be sorted by room. A room at 0 percent is kept.
TEST(FillNeighborhoodPackage, givesTheLotsDescriptionTheLotInfoAndTheRoomLightsInRoomOrder) {
    using Lights = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    struct Case {
        const char* name;
        std::optional<std::map<std::int16_t, std::int16_t>> worldLights;
        Lights lights;
    } cases[] = {
        {"the World's", std::map<std::int16_t, std::int16_t>{{3, 40}, {1, 70}}, Lights{{1, 70}, {3, 40}}},
        {"the neighborhood's", std::nullopt, Lights{{2, 30}, {5, 0}}},
    };
    for (const Case& row : cases) {
        PlayedLot played;
        played.hood.saved.roomLightPercents[kLot] = {{5, 0}, {2, 30}};
        played.start().roomLights = row.worldLights;
        // The lot info is behind an unrelated resource and before a second one of its type that
        // holds just two bytes, so both the type and the choice of the first match matter.
        played.lotImage = imageOf({{{0x0A000001, 1, 1, 0}, {1}},
                                   {{nhood::kLotInfoType, 3, 77, 0}, nhood::writeLotInfo(lotInfo())},
                                   {{nhood::kLotInfoType, 3, 78, 0}, Bytes{1, 2}}});
        // The description of lot 13 comes first, so taking the first record of the type instead of
        // the one for instance 12 would fail.
        dbpf::PackageImage image = imageOf(
            {{lotDescriptionKey(kLot + 1), lotDescriptionOf(2)}, {lotDescriptionKey(kLot), lotDescriptionOf(1)}});
        const Bytes other = image.resources[0].bytes;

        const NeighborhoodSaveCounts counts = played.fill(image);

        EXPECT_TRUE(counts.lotDescription) << row.name;
        EXPECT_EQ(image.resources[0].bytes, other) << row.name;
        std::optional<nhood::LotDescriptionRecord> record = nhood::readLotDescriptionRecord(bodyOf(image.resources[1]));
        ASSERT_TRUE(record) << row.name;
        nhood::LotInfoRecord wanted = lotInfo();
        wanted.header = record->info.header; // a description doesn't store it
        // Comparing the written forms covers all the fields a lot info record stores in one check.
        EXPECT_EQ(nhood::writeLotInfo(record->info), nhood::writeLotInfo(wanted)) << row.name;
        EXPECT_EQ(record->lotNumber, 1u) << row.name;
        EXPECT_EQ(record->roomLights, row.lights) << row.name;
    }
}

// The update needs both a lot info in the lot's package and a description under the lot's
// instance. Each case takes one of them away, and the stored bytes must then stay.
TEST(FillNeighborhoodPackage, leavesTheLotsDescriptionWithoutItOrTheLotInfo) {
    struct Case {
        const char* name;
        dbpf::PackageImage lotImage;
        // Instance of the one description in the image; 13 is a neighbor of the played lot 12.
        std::uint32_t described;
    } cases[] = {
        {"no lot info", imageOf({{{0x0A000001, 1, 1, 0}, {1}}}), kLot},
        {"no description of the lot", imageOf({{{nhood::kLotInfoType, 3, 77, 0}, nhood::writeLotInfo(lotInfo())}}),
         kLot + 1},
    };
    for (const Case& row : cases) {
        PlayedLot played;
        played.lotImage = row.lotImage;
        dbpf::PackageImage image = imageOf({{lotDescriptionKey(row.described), lotDescriptionOf(1)}});
        const Bytes stored = image.resources[0].bytes;

        EXPECT_FALSE(played.fill(image).lotDescription) << row.name;
        EXPECT_EQ(image.resources[0].bytes, stored) << row.name;
    }
}

// Ties, inventories, the counter and wants, each as its own writer leaves them.
struct KeptRecords : PlayedLot {
    KeptRecords() {
        hood.saved.familyTies = {{1, {{1, 2}}}, {2, {{2, 1}}}};
        start().currentLot = kLot;
        world.addedNeighbors = {7};
        world.neighborCounter = 9;
        world.inventoriesByOwner.emplace(std::pair{inventory_kind::kNeighbor, 1},
                                         Inventory(toTokens({{.id = 0x44}}), {}));
        // One history belongs to an old Zora and one to the Zora made this run, so the number of
        // wants written depends on whether Zora 7 is left out.
        world.wantsState.histories[1].lastStamp = 3;
        world.wantsState.histories[7].lastStamp = 5;
    }

    // The test addresses these by slot: 0 ties, 1 inventories, 2 counter, 3 wants. Stored contents
    // differ from the World's, for example a counter of 2 against 9.
    static dbpf::PackageImage image() {
        ngbh::Record inventories;
        inventories.text = "hood";
        famt::FamilyTies ties;
        ties.zora = {{1, 1, {}}};
        return imageOf({
            {{famt::kResourceType, kOwnGroup, 1, 0}, famt::write(ties)},
            {{ngbh::kResourceType, kOwnGroup, 1, 0}, ngbh::writeRecord(inventories)},
            {{lotrecords::kNeighborCounterType, kOwnGroup, 1, 0}, lotrecords::writeShortRecord(2)},
            {{swaf::kResourceType, kOwnGroup, 1, 0}, swaf::writeRecord({})},
        });
    }
};

TEST(FillNeighborhoodPackage, handsTiesInventoriesTheCounterAndWantsToTheirWritersAndTheCounterOnlyUnderSave) {
    for (NewNeighbors newNeighbors : {NewNeighbors::save, NewNeighbors::leaveOut}) {
        const bool save = newNeighbors == NewNeighbors::save;
        KeptRecords played;
        dbpf::PackageImage image = KeptRecords::image();
        // A second copy that only the single writers touch; it serves as the expected result for
        // the fill.
        dbpf::PackageImage alone = KeptRecords::image();
        // No description of Zora 7 is in the image, so under leaveOut it is the one to leave out.
        const std::set<std::int16_t> leftOut = save ? std::set<std::int16_t>{} : std::set<std::int16_t>{7};

        const NeighborhoodSaveCounts counts = played.fill(image, newNeighbors);

        EXPECT_TRUE(counts.familyTies) << save;
        // The call also updates the copy's ties, which the comparison of bodies below relies on.
        // The same holds for the inventories.
        EXPECT_EQ(counts.familyTies, hoodsave::saveFamilyTies(alone.resources[0], played.world, leftOut)) << save;
        EXPECT_EQ(counts.inventories, 1u) << save;
        EXPECT_EQ(counts.inventories, hoodsave::saveInventories(alone.resources[1], played.world, leftOut)) << save;
        EXPECT_EQ(counts.neighborCounter, save) << save;
        // Under leaveOut the copy's counter keeps its stored 2, so the comparison below also shows
        // that the fill left it alone.
        if (save) hoodsave::saveNeighborCounter(alone.resources[2], played.world);
        for (std::size_t place = 0; place < 3; ++place)
            EXPECT_EQ(bodyOf(image.resources[place]), bodyOf(alone.resources[place])) << save << place;
        // Zora 1 and 7 each have a history; without 7 one record is left.
        EXPECT_EQ(counts.wants, save ? 2u : 1u) << save;
    }
}

// Live Zora, new neighbors and usable globals are all present, yet without a neighborhood they
// must cause no write. The funds set by behaviour are the one thing that needs no neighborhood.
TEST(FillNeighborhoodPackage, writesOnlyBehaviourSetFundsWithoutANeighborhood) {
    World lonely;
    lonely.liveFamilyFunds[kHousehold] = 900;
    lonely.addedNeighbors = {7};
    lonely.create(kPersonGroup, test::personWithGuid(0x10), 0);
    dbpf::PackageImage image = imageOf({
        {familyKey(kHousehold), familyOf(100, {0x10})},
        {descriptionKey(1), descriptionOf(1, 0x10)},
        {relationshipKey(1, 2), relationshipOf({1})},
    });
    const dbpf::PackageImage before = image;
    const std::vector<std::int16_t> globals = globalsWithFunds();

    const NeighborhoodSaveCounts counts =
        fillNeighborhoodPackage(image, dbpf::PackageImage{}, kLot, lonely, globals, NewNeighbors::save);

    // The 900 wins over the 35000 the globals would give, as no family is known to live on the
    // played lot.
    EXPECT_EQ(familyIn(image, 0).funds, 900);
    EXPECT_EQ(familyIn(image, 0).members, std::vector<std::uint32_t>{0x10});
    EXPECT_FALSE(counts.household);
    EXPECT_EQ(counts.descriptions + counts.relationships + counts.memberLists + counts.newDescriptions, 0u);
    ASSERT_EQ(image.resources.size(), before.resources.size());
    for (std::size_t place = 1; place < image.resources.size(); ++place)
        EXPECT_EQ(image.resources[place].bytes, before.resources[place].bytes) << place;
}

} // namespace
} // namespace wrn::sim
