/*
 * Checks the reading of neighborhood object records, which hold plants, roads, bridges and
 * decorations in that order, each section with its own version and count. parseObjects accepts
 * older layouts and throws on bad data; readObjectsRecord takes the current layout and must give
 * back the same bytes through writeObjectsRecord. The small builders append one object each to a
 * shared record, so the order of their calls is the file order. Sections follow one another
 * without offsets, which means that a wrong size in one object spoils what comes after it.
 */
#include "formats/nhood/nhood_objects.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::nhood {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// A placement whose position is (x, 2, 3) and rotation (0.5, 0.5, 0.5, 0.5), with its marker and own version.
void placement(BuildRecordBuilder& record, float x, std::uint8_t marker, std::uint8_t own) {
    // The placement takes 30 bytes: the marker, seven floats and the own version. Rotation is
    // written whatever the marker says, so a test can tell whether a reader drops it or fails to
    // step over it.
    record.u8(marker).f32(x).f32(2).f32(3).f32(0.5f).f32(0.5f).f32(0.5f).f32(0.5f).u8(own);
}

// A road tile whose first corner value is `corner`, its texture `texture`, with `parts` parts.
void road(BuildRecordBuilder& record, float corner, std::uint32_t texture, std::uint32_t parts) {
    record.u8(2).f32(corner).f32(0).f32(0).f32(0).f32(0).f32(0).f32(1).u8(3);
    // Twenty floats come before the texture, which is why the texture is value 20 in the record.
    // Without parts a road takes 124 bytes: 30 for the placement, 80 for these floats and 14 for
    // the rest. Each part adds 64.
    record.f32(corner);
    for (int i = 1; i < 20; ++i)
        record.f32(float(i));
    record.u32(texture).u32(0xEEEE).u8(1).u8(2).u32(parts);
    for (std::uint32_t part = 0; part < parts; ++part)
        for (int word = 0; word < 16; ++word)
            record.u32(0xDD000000u + part);
}

void bridgeTail(BuildRecordBuilder& record) {
    // These ten words take 40 bytes, and the four floats in the middle are what parseObjects
    // returns as the bridge's turn.
    record.u32(1).u32(2).u32(3).f32(0).f32(0).f32(0).f32(1).u32(8).u32(9).u32(10);
}

// A version-203 record: one plant, a road with two parts, a road without, a bridge whose road has a part, and one
// decoration; the form the game writes now.
Bytes currentRecord(std::uint32_t version = 203) {
    BuildRecordBuilder record;
    record.u32(version).u16(8).u32(1);
    placement(record, 1, 2, 8);
    record.f32(90).u32(0x1234);
    record.u16(3).u32(2);
    // The two parts put 128 bytes between this road and the next. A reader that ignored them would
    // take the second road from the middle of the first one's parts.
    road(record, 100, 11, 2);
    road(record, 200, 22, 0);
    record.u16(3).u32(1);
    road(record, 300, 33, 1);
    // This single byte between the bridge's road and its tail exists in section version 3 but not
    // in version 2.
    record.u8(3);
    bridgeTail(record);
    record.u16(8).u32(1);
    placement(record, 4, 2, 8);
    // The GUID comes before the angle here, the reverse of the plant above.
    record.u32(0x5678).f32(45);
    return record.bytes();
}

TEST(NeighborhoodObjects, readsRoadsBehindARoadWithParts) {
    Objects objects = parseObjects(currentRecord());
    EXPECT_EQ(objects.version, 203u);
    ASSERT_EQ(objects.plants.size(), 1u);
    EXPECT_EQ(objects.plants[0].position[0], 1.0f);
    EXPECT_EQ(objects.plants[0].rotation[3], 0.5f);
    EXPECT_EQ(objects.plants[0].angle, 90.0f);
    EXPECT_EQ(objects.plants[0].guid, 0x1234u);
    ASSERT_EQ(objects.roads.size(), 2u);
    EXPECT_EQ(objects.roads[0].corners[0], 100.0f);
    EXPECT_EQ(objects.roads[0].texture, 11u);
    EXPECT_EQ(objects.roads[0].rotation[3], 1.0f);
    EXPECT_EQ(objects.roads[1].corners[0], 200.0f) << "the first road's parts are passed over";
    EXPECT_EQ(objects.roads[1].texture, 22u);
    ASSERT_EQ(objects.bridges.size(), 1u);
    EXPECT_EQ(objects.bridges[0].texture, 33u);
    EXPECT_EQ(objects.bridges[0].turn, (std::array<float, 4>{0, 0, 0, 1}));
    ASSERT_EQ(objects.decorations.size(), 1u);
    EXPECT_EQ(objects.decorations[0].guid, 0x5678u);
    EXPECT_EQ(objects.decorations[0].angle, 45.0f);
    EXPECT_EQ(objects.decorations[0].rotation[0], 0.5f) << "own version 8 keeps its rotation";
}

TEST(NeighborhoodObjects, writesTheCurrentRecordBackExactly) {
    Bytes bytes = currentRecord();
    auto record = readObjectsRecord(bytes);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->roads.size(), 2u);
    EXPECT_EQ(record->roads[0].parts.size(), 2u);
    EXPECT_EQ(record->roads[0].values[20], 11u);
    EXPECT_EQ(record->roads[0].byteB, 2);
    EXPECT_EQ(record->bridges[0].parts.size(), 1u);
    EXPECT_EQ(record->bridges[0].bridgeValues[9], 10u);
    EXPECT_EQ(record->plants[0].guid, 0x1234u);
    EXPECT_EQ(record->decorations[0].guid, 0x5678u) << "decorations store the GUID first";
    EXPECT_EQ(writeObjectsRecord(*record), bytes);

    // parseObjects accepts version 202 as well, so the refusal on the next line comes from the
    // stricter record reader and not from damaged bytes.
    EXPECT_NO_THROW(parseObjects(currentRecord(202)));
    EXPECT_FALSE(readObjectsRecord(currentRecord(202)));
    Bytes trailing = bytes;
    trailing.push_back(0);
    EXPECT_FALSE(readObjectsRecord(trailing));
    Bytes marker = bytes;
    // Index 10 is the first byte of the first plant, after the record version (4), the section
    // version (2) and the count (4).
    marker[4 + 2 + 4] = 1; // the plant's tile marker
    EXPECT_FALSE(readObjectsRecord(marker));
}

// A record of only plants (section version `section`), the other sections empty.
Bytes plantsOnly(std::uint16_t section, const Bytes& plantBytes) {
    Bytes bytes = BuildRecordBuilder().u32(1).u16(section).u32(1).bytes();
    bytes.insert(bytes.end(), plantBytes.begin(), plantBytes.end());
    Bytes rest = BuildRecordBuilder().u16(3).u32(0).u16(3).u32(0).u16(8).u32(0).bytes();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

TEST(NeighborhoodObjects, readsPlantsOfEachVersion) {
    // Section version 5 stores 16 more bytes after the position. They are not reported, but they
    // must be passed over for the road section to be found.
    PlacedObject five =
        parseObjects(plantsOnly(5, BuildRecordBuilder().f32(4).f32(8).f32(1).zeros(16).bytes())).plants[0];
    EXPECT_EQ(five.position, (std::array<float, 3>{4, 8, 1}));
    EXPECT_EQ(five.angle, 0.0f);
    EXPECT_EQ(five.guid, 0u);
    PlacedObject two = parseObjects(plantsOnly(2, BuildRecordBuilder().f32(4).f32(8).f32(1).bytes())).plants[0];
    // Only x and y are scaled: 4 becomes 5 and 8 becomes 10, while the height stays 1.
    EXPECT_EQ(two.position, (std::array<float, 3>{5, 10, 1})) << "old positions are scaled by 1.25";

    BuildRecordBuilder seven;
    // The four rotation floats of 0.5 are in the bytes even with marker 1. The angle still reads
    // 30, so they are consumed and then left out of the result.
    placement(seven, 1, 1, 7);
    seven.f32(30);
    PlacedObject angled = parseObjects(plantsOnly(8, seven.bytes())).plants[0];
    EXPECT_EQ(angled.angle, 30.0f);
    EXPECT_EQ(angled.guid, 0u);
    EXPECT_EQ(angled.rotation, (std::array<float, 4>{})) << "a marker below 2 carries no rotation";
}

// A record of only decorations (section version `section`).
Bytes decorationsOnly(std::uint16_t section, const Bytes& decorationBytes) {
    Bytes bytes = BuildRecordBuilder().u32(1).u16(8).u32(0).u16(3).u32(0).u16(3).u32(0).u16(section).u32(1).bytes();
    bytes.insert(bytes.end(), decorationBytes.begin(), decorationBytes.end());
    return bytes;
}

TEST(NeighborhoodObjects, readsDecorationsOfEachOwnVersion) {
    for (std::uint8_t own : {3, 4, 6, 7}) {
        BuildRecordBuilder decoration;
        placement(decoration, 1, 2, own);
        decoration.f32(15);
        // Own versions 4 to 6 carry 16 further bytes after the angle, and version 7 no longer
        // does. Version 7 is also the first in this loop whose stored rotation is kept.
        if (own >= 4 && own <= 6) decoration.zeros(16);
        Bytes bytes = decorationsOnly(8, decoration.bytes());
        PlacedObject read = parseObjects(bytes).decorations.at(0);
        EXPECT_EQ(read.angle, 15.0f) << int(own);
        EXPECT_EQ(read.rotation[0], own >= 7 ? 0.5f : 0.0f) << int(own);
        if (own >= 4 && own <= 6) {
            // The decoration shrinks from 50 bytes to 49. The count check passes because 34 bytes
            // are enough for it, and the failure comes later from the skip, hence the different
            // message.
            bytes.pop_back(); // still room for a whole decoration, but not for the 16 bytes it skips
            EXPECT_EQ(failureOf([&] { parseObjects(bytes); }), "BinaryReader: unexpected end of data") << int(own);
        }
    }
    PlacedObject old =
        parseObjects(decorationsOnly(2, BuildRecordBuilder().f32(4).f32(8).f32(1).f32(60).bytes())).decorations.at(0);
    EXPECT_EQ(old.position[0], 5.0f);
    EXPECT_EQ(old.angle, 60.0f);
}

TEST(NeighborhoodObjects, readsBridgesOfSectionTwoWithoutTheMarkerByte) {
    BuildRecordBuilder record;
    record.u32(1).u16(8).u32(0).u16(3).u32(0).u16(2).u32(1);
    road(record, 300, 33, 0);
    // No byte is written between the road and the tail. If the reader took one anyway, the floats
    // of the turn would be read one byte off.
    bridgeTail(record);
    record.u16(8).u32(0);
    Objects objects = parseObjects(record.bytes());
    ASSERT_EQ(objects.bridges.size(), 1u);
    EXPECT_EQ(objects.bridges[0].turn, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_TRUE(objects.decorations.empty());
}

TEST(NeighborhoodObjects, refusesCountsPastTheData) {
    BuildRecordBuilder partsPast;
    partsPast.u32(1).u16(8).u32(0).u16(3).u32(1);
    road(partsPast, 1, 1, 0);
    Bytes parts = partsPast.bytes();
    // A road without parts ends in its part count, so this sets the count's low byte. Three parts
    // need 192 bytes; the 100 zeros added next have room for only one.
    parts[parts.size() - 4] = 3; // three parts, none there
    parts.resize(parts.size() + 100, 0);
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"plants", BuildRecordBuilder().u32(1).u16(8).u32(1).zeros(29).bytes(),
         "neighborhood objects: bad plant count"},
        {"old plants", BuildRecordBuilder().u32(1).u16(5).u32(3).zeros(35).bytes(),
         "neighborhood objects: bad plant count"},
        {"roads", BuildRecordBuilder().u32(1).u16(8).u32(0).u16(3).u32(1).zeros(123).bytes(),
         "neighborhood objects: bad road count"},
        {"road parts", parts, "neighborhood objects: bad road part count"},
        {"bridges", BuildRecordBuilder().u32(1).u16(8).u32(0).u16(3).u32(0).u16(3).u32(1).zeros(164).bytes(),
         "neighborhood objects: bad bridge count"},
        {"decorations", decorationsOnly(8, Bytes(33, 0)), "neighborhood objects: bad decoration count"},
        {"old decorations", decorationsOnly(6, Bytes(15, 0)), "neighborhood objects: bad decoration count"},
    };
    // Most rows are one byte short of what the count needs: 29 of 30 for a plant, 123 of 124 for a
    // road, 164 of 165 for a bridge, 33 of 34 for a decoration. The count must be refused before
    // any object is read, which is why the section's own message is expected instead of the
    // reader's end-of-data error.
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { parseObjects(c.bytes); }), c.message) << c.name;
}

} // namespace
} // namespace wrn::nhood
