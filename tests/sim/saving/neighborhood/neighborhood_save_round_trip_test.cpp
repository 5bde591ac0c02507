/*
 * Takes a stored neighborhood into a World, changes many parts of it, fills the package from that
 * World and loads the result again as a SavedNeighborhood. The loaded values are compared with the
 * World's, and the opaque resources with their first contents. A second fill of the loaded image
 * from the same World must then give identical bytes, which shows that nothing is appended twice
 * and no value drifts from save to save.
 */
#include "sim/saving/neighborhood/neighborhood_save.h"

#include "content/nhood/neighborhood.h"
#include "formats/lot/lot_counters.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "formats/package/dbpf_package.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace wrn::sim {
namespace {

using namespace hoodfixture;

constexpr std::int32_t kLot = 12;
constexpr std::uint32_t kHousehold = 5;

// Place 3 of the person data holds the id, so that the descriptions of two Zora differ in their
// data as well.
Bytes describing(std::int16_t id, std::uint32_t guid, std::vector<std::uint32_t> list) {
    sdsc::Record record;
    record.neighborId = id;
    record.zoraId = guid;
    record.list = std::move(list);
    record.personData[3] = id;
    return sdsc::writeRecord(record);
}

// Starts with funds of 100 and the single member 0x10, so the expected 35000 and the added 0x20
// can only come from the fill.
Bytes household() {
    fami::Family family;
    family.version = fami::kWrittenVersion;
    family.currentLot = kLot;
    family.funds = 100;
    family.secondFunds = 100;
    family.members = {0x10};
    return fami::write(family);
}

// Zora 1 and 2 of family 5, which lives on the played lot, and an opaque resource.
const std::vector<Keyed> kStored = {
    {{0x12345678, 2, 3, 0}, Bytes(300, 'o')},
    {{sdsc::kResourceType, kOwnGroup, 1, 0}, describing(1, 0x10, {2})},
    {{sdsc::kResourceType, kOwnGroup, 2, 0}, describing(2, 0x20, {})},
    {{srel::kResourceType, kOwnGroup, 0x10002, 0}, srel::writeRecord({{1, 1}})},
    {{fami::kResourceType, kOtherGroup, kHousehold, 0}, household()},
    {{famt::kResourceType, kOwnGroup, 1, 0}, famt::write({})},
    {{lotrecords::kNeighborCounterType, kOwnGroup, 1, 0}, lotrecords::writeShortRecord(3)},
    {{lotrecords::kDnaIndexType, kOwnGroup, 1, 0}, lotrecords::writeDnaIndex({})},
    {{0x0A000001, 4, 5, 6}, Bytes{1, 2, 3}},
};

struct ReadBack {
    dbpf::PackageImage image;
    std::shared_ptr<const SavedNeighborhood> saved;
};

// Includes 0x30 although no stored Zora has it: the same source serves the second reading, after
// the test has made one with that GUID.
test::MemoryCodeSource playable() {
    test::MemoryCodeSource code;
    for (std::uint32_t guid : {0x10u, 0x20u, 0x30u}) {
        ObjectType type;
        type.definition = test::personWithGuid(guid);
        code.addType(std::move(type));
    }
    return code;
}

// Reads the same bytes twice: as a package for the loader, which gives the neighborhood, and as an
// image that keeps each resource in its place.
ReadBack readBack(const Bytes& bytes) {
    dbpf::Package package(bytes);
    content::Neighborhood hood;
    content::addPackageRecords(hood, package);
    test::MemoryCodeSource code = playable();
    return {dbpf::readImage(bytes), savedNeighborhood(hood, code, {}, nullptr)};
}

TEST(NeighborhoodSaveRoundTrip, readsBackWhatTheWorldHeldAndASecondFillChangesNothing) {
    const Bytes original = dbpf::writeImage(imageOf(kStored));
    World world;
    world.setNeighborhood(readBack(original).saved);
    world.currentLot = kLot;
    world.neighborRelationship(1, 2) = {4, 5};
    world.neighborRelationship(2, 1) = {6};
    (*world.neighborPersonData(2))[9] = 22;
    world.addFamilyMember(kHousehold, 0x20);
    ASSERT_TRUE(world.setFamilyTie(1, 2, 1));
    SavedNeighbor made;
    made.guid = 0x30;
    made.personData = test::personDataOf(231, {{4, 44}});
    made.genes = {{1, {"a", "b"}}, {6, {"c", "c"}}};
    // The id is chosen by the World, so the later checks look the new Zora up by the returned
    // value.
    const std::optional<std::int16_t> madeId = world.addNeighbor(made);
    ASSERT_TRUE(madeId);
    world.wantsById[1] = {wantOf(31)};
    world.wantsState.histories[1].lastStamp = 11;
    std::vector<std::int16_t> globals(256, 0);
    // With 3 in the next global this gives the expected funds: 3 * 10000 + 5000 = 35000, more than
    // one signed 16-bit value can hold.
    globals[13] = 5000;
    globals[14] = 3;

    dbpf::PackageImage image = dbpf::readImage(original);
    // The empty lot image offers no lot info, and the stored package has no lot description
    // either.
    fillNeighborhoodPackage(image, {}, kLot, world, globals, NewNeighbors::save);
    const Bytes saved = dbpf::writeImage(image);
    const ReadBack back = readBack(saved);

    const SavedNeighborhood& hood = *back.saved;
    EXPECT_EQ(hood.neighbors.at(2).personData, *world.livePersonData(2));
    EXPECT_EQ(hood.neighbors.at(*madeId).personData, made.personData);
    EXPECT_EQ(hood.neighbors.at(*madeId).genes, made.genes);
    EXPECT_EQ(hood.neighbors.at(1).relationshipTable, std::vector<std::uint32_t>{2});
    // The stored description of Zora 2 had an empty list; the new relationship from 2 to 1 puts 1
    // into it.
    EXPECT_EQ(hood.neighbors.at(2).relationshipTable, std::vector<std::uint32_t>{1});
    EXPECT_EQ(hood.relationships.at({1, 2}), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(hood.relationships.at({2, 1}), std::vector<std::int32_t>{6});
    EXPECT_EQ(hood.familyFunds.at(kHousehold), 35000u);
    EXPECT_EQ(hood.familyLastSavedFunds.at(kHousehold), 35000u);
    EXPECT_EQ(hood.familyMembers.at(kHousehold), (std::vector<std::uint32_t>{0x10, 0x20}));
    // The tie was set through the World, so the expected ties come from the World's neighborhood
    // and not from the stored package.
    EXPECT_EQ(hood.familyTies, world.neighborhood->familyTies);
    EXPECT_EQ(hood.neighborWants.at(1), std::vector<swaf::Want>{wantOf(31)});
    EXPECT_EQ(hood.wantHistories.at(1).lastStamp, 11);
    EXPECT_EQ(hood.nextNeighborId, world.neighborCounter);
    // The two opaque resources, first and last in kStored. New resources go behind them, so their
    // places hold.
    for (std::size_t place : {0u, 8u}) {
        EXPECT_EQ(back.image.resources[place].key, kStored[place].first) << place;
        EXPECT_EQ(hoodsave::bodyOf(back.image.resources[place]), kStored[place].second) << place;
    }

    // The made Zora's description is now in the image, so this fill has to find and keep it
    // instead of adding another.
    dbpf::PackageImage again = back.image;
    fillNeighborhoodPackage(again, {}, kLot, world, globals, NewNeighbors::save);
    EXPECT_EQ(dbpf::writeImage(again), saved);
}

} // namespace
} // namespace wrn::sim
