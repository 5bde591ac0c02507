/*
 * Writes a small neighborhood package, lets the single record writers update it from a played
 * World, writes it again and reads it back through the content loader. The checks compare the
 * loaded neighborhood with what the World held, and the resources that no writer should touch with
 * what was first stored. Resources are found by their position in the stored list, so that list's
 * order matters to the checks.
 */
#include "content/nhood/neighborhood.h"
#include "formats/code/propset.h"
#include "formats/lot/lot_counters.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/swaf.h"
#include "formats/package/dbpf_package.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/neighborhood_records.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "sim/saving/neighborhood/new_neighbors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim::hoodsave {
namespace {

using namespace hoodfixture;

// The comma inside "nose," must survive the trip through the DNA properties as part of the text.
const Genome kGenes = {
    {1, {"black", "red"}}, {2, {"s1", "s2"}}, {3, {"blue", "green"}}, {5, {"nose,", ""}}, {6, {"s1", "s1"}}};

// Zora 1 lives in the neighborhood; Zora 7 was born this run, tied to 1, and both have want histories.
struct PlayedHood : HoodWorld {
    // Sets the first and the last of 231 values, so data cut short or shifted would show.
    std::vector<std::int16_t> newbornData = test::personDataOf(231, {{0, 3}, {230, 4}});

    PlayedHood() {
        hood.neighbor(1, 0x10, test::personDataOf(231, {{5, 5}}));
        hood.neighbor(7, 0x70, newbornData).genes = kGenes;
        hood.saved.familyTies = {{1, {{1, 7}}}, {7, {{2, 1}}}};
        start().addedNeighbors = {7};
        world.neighborCounter = 8;
        world.wantsById[7] = {wantOf(31), wantOf(0)};
        world.wantsState.histories[1].lastStamp = 11;
        world.wantsState.histories[7].groups[5] = {wantOf(5)};
    }

    // The loop holds references into image.resources, so the calls that can append resources stay
    // outside it; growing the vector inside would leave those references dangling.
    void save(dbpf::PackageImage& image) {
        addNewDescriptions(image, world);
        addNewDna(image, world);
        for (dbpf::StoredResource& resource : image.resources) {
            if (resource.key.type == famt::kResourceType) saveFamilyTies(resource, world, {});
            if (resource.key.type == lotrecords::kNeighborCounterType) saveNeighborCounter(resource, world);
        }
        saveWants(image, world, {});
    }
};

// Its list already names 7 and it is not a new neighbor, so its stored description has to come
// back unchanged.
sdsc::Record livingZora() {
    sdsc::Record record;
    record.neighborId = 1;
    record.zoraId = 0x10;
    record.list = {7};
    return record;
}

TEST(NeighborhoodRecordsRoundTrip, readBackWithTheNewZoraTiesWantsAndCounterAndEverythingElseAsItWas) {
    std::string opaque(600, 'o');
    // Breaks up the run of 'o' at each seventh place: 0 gives 'a', 7 gives 'h', and 14 gives 'b'
    // because 14 % 13 is 1.
    for (std::size_t i = 0; i < opaque.size(); i += 7)
        opaque[i] = static_cast<char>('a' + i % 13);
    const std::vector<Keyed> untouched = {
        {{sdsc::kResourceType, kOwnGroup, 1, 0}, sdsc::writeRecord(livingZora())},
        {{0x12345678, 2, 3, 0}, Bytes(opaque.begin(), opaque.end())},
        {{0x0A000001, 4, 5, 6}, {1, 2, 3}},
    };
    std::vector<Keyed> stored = untouched;
    famt::FamilyTies ties;
    ties.zora = {{1, 3, {}}};
    stored.push_back({{famt::kResourceType, kOwnGroup, 1, 0}, famt::write(ties)});
    stored.push_back({{lotrecords::kNeighborCounterType, kOwnGroup, 1, 0}, lotrecords::writeShortRecord(2)});
    stored.push_back({{lotrecords::kDnaIndexType, kOwnGroup, 1, 0}, lotrecords::writeDnaIndex({1})});
    const Bytes written = dbpf::writeImage(imageOf(stored));
    dbpf::PackageImage image = dbpf::readImage(written);

    PlayedHood played;
    played.save(image);
    const Bytes saved = dbpf::writeImage(image);
    const dbpf::PackageImage back = dbpf::readImage(saved);
    dbpf::Package package(saved);
    content::Neighborhood hood;
    content::addPackageRecords(hood, package);

    EXPECT_TRUE(hood.problems.empty());
    ASSERT_TRUE(hood.neighbors.contains(7));
    EXPECT_EQ(hood.neighbors[7].zoraId, 0x70);
    EXPECT_EQ(hood.neighbors[7].personData, played.newbornData);
    ASSERT_TRUE(hood.dna.contains(7));
    EXPECT_EQ(genomeFromProperties(hood.dna[7]), kGenes);
    EXPECT_EQ(hood.familyTies, played.hood.saved.familyTies);
    ASSERT_TRUE(hood.wantsAndFears.contains(7));
    EXPECT_EQ(hood.wantsAndFears[7].version, 6u);
    // Of the two wants the World held for Zora 7, the one made with 0 is not stored.
    EXPECT_EQ(hood.wantsAndFears[7].wants, std::vector<swaf::Want>{wantOf(31)});
    EXPECT_EQ(hood.wantsAndFears[7].history.at(5), std::vector<swaf::Want>{wantOf(5)});
    EXPECT_EQ(hood.wantsAndFears[1].historyValue, 11u);
    EXPECT_EQ(hood.nextNeighborId, 8);
    // Slot 5 is the DNA index: three untouched resources, the ties and the counter come before it.
    // It held {1} and gains 7.
    std::optional<std::vector<std::uint32_t>> index = lotrecords::readDnaIndex(bodyOf(back.resources[5]));
    EXPECT_EQ(index, (std::vector<std::uint32_t>{1, 7}));
    for (std::size_t place = 0; place < untouched.size(); ++place) {
        EXPECT_EQ(back.resources[place].key, untouched[place].first) << place;
        // The stored form must match the image before writing, and the next line checks that it
        // still unpacks to the first contents.
        EXPECT_EQ(back.resources[place].bytes, image.resources[place].bytes) << place;
        EXPECT_EQ(bodyOf(back.resources[place]), untouched[place].second) << place;
    }
}

} // namespace
} // namespace wrn::sim::hoodsave
