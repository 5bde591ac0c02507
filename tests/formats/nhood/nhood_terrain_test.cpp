/*
 * Checks two ways of reading a neighborhood terrain record, and the reading of a saved camera. The
 * terrain helpers build a record in memory: a header, a grid of four-byte heights and a grid of
 * bytes. parseTerrain turns these into usable values, throws on bad input and puts zero where a
 * height is not finite. readTerrainRecord keeps the raw bits instead, and returns nothing for a
 * form that writeTerrainRecord would not write. Several tests give both readers the same bytes,
 * whole or damaged, to pin down where they differ.
 */
#include "formats/nhood/nhood_terrain.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace wrn::nhood {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// Appends what precedes a grid's values: class id, the word 1, the counted class name, width and
// height. It returns the same builder, so a caller can chain the values on. The default class id
// is the one the readers accept.
BuildRecordBuilder& gridHeader(BuildRecordBuilder& record, std::uint32_t width, std::uint32_t height,
                               std::uint32_t classId = 0x6B943B43) {
    return record.u32(classId).u32(1).countedText("c2DArray").u32(width).u32(height);
}

// A 2 by 2 height grid holding `heights`, then a 3 by 1 byte grid with `cells` bytes actually there.
Bytes terrain(std::vector<std::uint32_t> heights, std::size_t cells = 3, std::uint32_t version = 4) {
    BuildRecordBuilder record;
    record.u32(kTerrainType).u32(version).u32(0xA).u32(0xB).f32(10.5f).countedText("Temperate");
    gridHeader(record, 2, 2);
    for (std::uint32_t height : heights)
        record.u32(height);
    // The header stays 3 by 1 whatever `cells` is, so 2 gives a grid cut short and 4 gives one
    // stray byte after a whole grid.
    gridHeader(record, 3, 1);
    for (std::size_t i = 0; i < cells; ++i)
        record.u8(static_cast<std::uint8_t>(7 + i));
    return record.bytes();
}

const std::uint32_t kInfinity = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity());
const std::uint32_t kNegativeInfinity = std::bit_cast<std::uint32_t>(-std::numeric_limits<float>::infinity());
// Given as bits so that the lowest mantissa bit is part of the test: the lossless reader must
// return exactly this word. Comparing as integers also works where a NaN float would not equal
// itself.
const std::uint32_t kNotANumber = 0x7FC00001;

TEST(NeighborhoodTerrain, readsHeightsAsZeroWhereTheyAreNotFinite) {
    std::vector<std::uint32_t> heights{std::bit_cast<std::uint32_t>(12.25f), kInfinity, kNegativeInfinity, kNotANumber};
    Terrain read = parseTerrain(terrain(heights));
    EXPECT_EQ(read.version, 4u);
    EXPECT_EQ(read.wordA, 0xAu);
    EXPECT_EQ(read.seaLevel, 10.5f);
    EXPECT_EQ(read.typeName, "Temperate");
    EXPECT_EQ(read.width, 2u);
    EXPECT_EQ(read.heights, (std::vector<float>{12.25f, 0, 0, 0}));
    EXPECT_EQ(read.cells, (Bytes{7, 8, 9}));

    auto record = readTerrainRecord(terrain(heights));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->heights, heights) << "the lossless reader keeps the bits";
    EXPECT_EQ(record->cellWidth, 3u);
    EXPECT_EQ(writeTerrainRecord(*record), terrain(heights));
}

TEST(NeighborhoodTerrain, refusesBadRecords) {
    Bytes wrongType = terrain({0, 0, 0, 0});
    wrongType[0] ^= 1;
    BuildRecordBuilder longName;
    // The name claims 10 bytes and only 2 follow.
    longName.u32(kTerrainType).u32(4).u32(0).u32(0).u32(0).u32(10).u8s({'a', 'b'});
    BuildRecordBuilder notGrid;
    notGrid.u32(kTerrainType).u32(4).zeros(12).countedText("T");
    // The one height of a 1 by 1 grid is present, so the refusal comes from the class id and not
    // from the size.
    gridHeader(notGrid, 1, 1, 0x2A51171B).u32(0);
    BuildRecordBuilder tallGrid;
    tallGrid.u32(kTerrainType).u32(4).zeros(12).countedText("T");
    // 0x10000 times 0x10000 is 2^32, which wraps to 0 in 32 bits. A size check on a 32-bit product
    // would let this grid through, so the expected message needs a check that does not wrap.
    gridHeader(tallGrid, 0x10000, 0x10000).zeros(16);
    // The last row holds the four bytes of the type id and one byte of the version: the id passes
    // and the reader runs out inside the next word.
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"wrong type id", wrongType, "neighborhood terrain: wrong type id"},
        {"type name past the end", longName.bytes(), "neighborhood terrain: bad type name"},
        {"not a c2DArray", notGrid.bytes(), "neighborhood terrain: expected a c2DArray"},
        {"heights past the end", tallGrid.bytes(), "neighborhood terrain: array too large"},
        {"byte grid past the end", terrain({0, 0, 0, 0}, 2), "neighborhood terrain: array too large"},
        {"cut in the header", Bytes{0xA4, 0x5D, 0xCB, 0xAB, 4}, "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { parseTerrain(c.bytes); }), c.message) << c.name;
}

TEST(NeighborhoodTerrain, losslessReaderTakesOnlyTheFormItWrites) {
    Bytes otherName = terrain({0, 0, 0, 0});
    // Counts back from the end: 3 cells, 8 bytes of width and height, then the 8 letters of the
    // name. The assertion below catches a change in the layout that would move it.
    std::size_t nameAt = otherName.size() - 3 - 8 - 8; // the byte grid's class name
    ASSERT_EQ(otherName[nameAt], 'c');
    otherName[nameAt] = 'C';
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"version 3", terrain({0, 0, 0, 0}, 3, 3)},
        {"other class name", otherName},
        {"a byte after the grid", terrain({0, 0, 0, 0}, 4)},
        {"cells cut short", terrain({0, 0, 0, 0}, 2)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readTerrainRecord(c.bytes)) << c.name;
    // The parse accepts version 3, which the lossless reader has just refused.
    EXPECT_NO_THROW(parseTerrain(terrain({0, 0, 0, 0}, 3, 3)));
    EXPECT_EQ(parseTerrain(terrain({0, 0, 0, 0}, 4)).cells.size(), 3u) << "the parse ignores what follows";
}

TEST(NeighborhoodTerrain, writerRefusesGridsWhoseValuesDoNotMatch) {
    TerrainRecord record;
    record.width = 2;
    record.height = 2;
    // A 2 by 2 grid needs four heights and has three. Once the fourth is added, the 1 by 1 byte
    // grid still has no cell, so the second refusal shows that each grid is checked on its own.
    record.heights = {1, 2, 3};
    EXPECT_EQ(failureOf([&] { writeTerrainRecord(record); }),
              "neighborhood terrain: a grid whose values do not match its size");
    record.heights.push_back(4);
    record.cellWidth = 1;
    record.cellHeight = 1;
    EXPECT_EQ(failureOf([&] { writeTerrainRecord(record); }),
              "neighborhood terrain: a grid whose values do not match its size");
    record.cells = {5};
    EXPECT_TRUE(readTerrainRecord(writeTerrainRecord(record)));
}

// Builds a camera block of `size` bytes with five floats at fixed offsets. With the 0xEE filler, a
// read from a wrong offset does not give the expected value.
Bytes savedCamera(float distance, float yaw, float x, float y, float z, std::size_t size = 115) {
    Bytes bytes(size, 0xEE);
    auto put = [&](std::size_t at, float value) {
        // A float that would run past the end is left out, so a small size cannot write outside
        // the buffer. Offsets such as 81 are not multiples of 4, which memcpy allows.
        if (at + 4 <= bytes.size()) std::memcpy(bytes.data() + at, &value, 4);
    };
    put(72, distance);
    put(81, yaw);
    put(89, x);
    put(93, y);
    put(97, z);
    return bytes;
}

TEST(SavedCamera, readsItsExactSizeWithFiniteValuesOnly) {
    auto view = parseSavedCamera(savedCamera(120, 0.5f, 10, 20, 30));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->distance, 120.0f);
    EXPECT_EQ(view->yaw, 0.5f);
    EXPECT_EQ(view->x, 10.0f);
    EXPECT_EQ(view->y, 20.0f);
    EXPECT_EQ(view->z, 30.0f);
    // The last float ends at byte 101, so all five are still present at 114 and 116 bytes and the
    // length alone is refused.
    EXPECT_FALSE(parseSavedCamera(savedCamera(120, 0.5f, 10, 20, 30, 114)));
    EXPECT_FALSE(parseSavedCamera(savedCamera(120, 0.5f, 10, 20, 30, 116)));
    float inf = std::numeric_limits<float>::infinity();
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(parseSavedCamera(savedCamera(inf, 0, 0, 0, 0)));
    EXPECT_FALSE(parseSavedCamera(savedCamera(1, nan, 0, 0, 0)));
    EXPECT_FALSE(parseSavedCamera(savedCamera(1, 0, 0, 0, -inf)));
}

} // namespace
} // namespace wrn::nhood
