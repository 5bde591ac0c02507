/*
 * Checks three small readers: the neighbor remap, the neighborhood id and the weather. For each, a
 * builder writes the fields that a given version stores, mostly with values that tell them apart,
 * and the tests compare the parsed result with stored values or with defaults. The readers differ
 * in how they treat short data: an oversized list or neighborhood name is refused by its count,
 * while a weather text runs into the end of the data.
 */
#include "formats/nhood/neighbor_remap.h"
#include "formats/nhood/nhoodid.h"
#include "formats/nhood/weather.h"

#include "support/byte_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ByteBuilder;
using test::failureOf;

// Pair lists and lists in the remap's order, each with one entry so that a skipped list is seen to be skipped.
Bytes remap(std::uint32_t version, std::vector<std::pair<std::uint32_t, std::uint32_t>> kept) {
    ByteBuilder out;
    out.u32(version);
    auto pairs = [&] { out.u32(1).u32(0xEEEE).u32(0xFFFF); };
    auto list = [&] { out.u32(1).u32(0xDDDD); };
    // Version 0 stores nothing after its number, and version 1 has this one list, none of which
    // reaches the table.
    if (version >= 1) pairs();
    if (version >= 2) {
        pairs();
        list();
        list();
        pairs();
        // The kept list is the sixth list in the record and the fourth that holds pairs. The lists
        // around it carry the key 0xEEEE, so a reader that took in one of them would get a table
        // with an extra entry.
        out.u32(static_cast<std::uint32_t>(kept.size()));
        for (auto [key, value] : kept)
            out.u32(key).u32(value);
        pairs();
    }
    return out.bytes;
}

TEST(NeighborRemap, keepsTheFifthPairListAndTheLaterValueOfAKey) {
    // Key 7 is stored twice, with 1 and then 2. The table ends up with two entries, and the later
    // value replaces the earlier.
    neighbor_remap::NeighborRemap read = neighbor_remap::parse(remap(2, {{7, 1}, {8, 3}, {7, 2}}));
    EXPECT_EQ(read.version, 2u);
    EXPECT_EQ(read.table.size(), 2u);
    EXPECT_EQ(read.table.at(7), 2u);
    EXPECT_EQ(read.table.at(8), 3u);
    EXPECT_EQ(read.table.max_load_factor(), 1.0f);
    EXPECT_TRUE(neighbor_remap::parse(remap(1, {})).table.empty());
    EXPECT_TRUE(neighbor_remap::parse(remap(0, {})).table.empty());
}

TEST(NeighborRemap, refusesListsPastTheData) {
    Bytes bytes = remap(2, {{7, 1}});
    // The last list promises one pair of 8 bytes and has 7 left, so its count is refused before
    // the pair is read.
    Bytes cut(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(failureOf([&] { neighbor_remap::parse(cut); }), "BinaryReader: bad count 1");
    EXPECT_EQ(failureOf([] { neighbor_remap::parse(ByteBuilder{}.u32(1).u32(0x10000000).bytes); }),
              "BinaryReader: bad count 268435456");
}

// A neighborhood id record of `version` with the type `type` and each further value its field number.
Bytes nhood(std::uint32_t version, std::uint32_t type) {
    ByteBuilder out;
    out.u32(version);
    // Versions 0 and 1 have a further text before the name. A reader that didn't skip it would
    // return "old" as the name.
    if (version <= 1) out.text32("old");
    out.text32("Pleasant").u32(0x55);
    if (version >= 4) out.u32(type);
    if (version >= 5) out.text32("Downtown");
    if (version >= 6) out.u32(6);
    if (version >= 7) out.u32(7);
    if (version >= 8) out.u32(8);
    if (version >= 9) out.u32(9);
    // Four signed bytes: 0xFF is read as -1 and 0x80 as -128.
    if (version >= 10) out.u8(0xFF).u8(5).u8(0x80).u8(7);
    return out.bytes;
}

TEST(NeighborhoodId, readsEachVersionAndDerivesTheKindBeforeVersion8) {
    struct Case {
        std::uint32_t version;
        std::uint32_t type;
        std::uint32_t kind;
        std::uint32_t value6;
    };
    // Before version 8 the kind follows from the type: 3 gives 2, 2 gives 1, 5 and 6 give 10, and
    // 0 and 4 give 0. From version 8 the stored 8 is taken, whatever the type. In the same way
    // value6 is 1 for type 3 until version 6 stores it. Versions below 4 have no type, so it
    // counts as 0.
    for (const Case& each :
         {Case{0, 0, 0, 0}, Case{3, 0, 0, 0}, Case{4, 6, 10, 0}, Case{4, 3, 2, 1}, Case{5, 3, 2, 1}, Case{5, 2, 1, 0},
          Case{6, 3, 2, 6}, Case{7, 5, 10, 6}, Case{7, 4, 0, 6}, Case{8, 3, 8, 6}, Case{10, 3, 8, 6}}) {
        nhoodid::NeighborhoodId read = nhoodid::parse(nhood(each.version, each.type));
        EXPECT_EQ(read.name, "Pleasant") << each.version;
        EXPECT_EQ(read.id, 0x55u);
        EXPECT_EQ(read.type, each.version >= 4 ? each.type : 0u) << each.version;
        EXPECT_EQ(read.secondName, each.version >= 5 ? "Downtown" : "") << each.version;
        EXPECT_EQ(read.kind, each.kind) << each.version << " type " << each.type;
        EXPECT_EQ(read.value6, each.value6) << each.version << " type " << each.type;
        EXPECT_EQ(read.value9, each.version >= 9 ? 9u : 0u);
    }
    // Version 9 doesn't store the four small values, and their defaults aren't zeros.
    EXPECT_EQ(nhoodid::parse(nhood(9, 0)).smallValues, (std::array<std::int32_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(nhoodid::parse(nhood(10, 0)).smallValues, (std::array<std::int32_t, 4>{-1, 5, -128, 7}));
}

TEST(NeighborhoodId, refusesCutRecords) {
    Bytes bytes = nhood(10, 0);
    bytes.resize(bytes.size() - 2);
    EXPECT_EQ(failureOf([&] { nhoodid::parse(bytes); }), "BinaryReader: unexpected end of data");
    // The name claims 9 bytes and has one, so the length is refused as a count.
    EXPECT_EQ(failureOf([] { nhoodid::parse(ByteBuilder{}.u32(4).u32(9).u8('a').bytes); }),
              "BinaryReader: bad count 9");
}

Bytes weatherRecord(std::uint32_t version, int values) {
    ByteBuilder out;
    out.u32(version);
    // The text comes before the values, so from version 3 on the reader must step over it to find
    // the season.
    if (version >= 3) out.text32("sunny");
    for (int at = 0; at < values; ++at)
        out.u32(static_cast<std::uint32_t>(100 + at));
    return out.bytes;
}

TEST(Weather, readsTheValuesEachVersionStores) {
    // With nothing stored the season is 1, while the sky clarity is 0.
    weather::Weather none = weather::parse(weatherRecord(0, 0));
    EXPECT_EQ(none[weather::Weather::season], 1u);
    EXPECT_EQ(none[weather::Weather::skyClarity], 0u);
    // Values count up from 100 in stored order, so 109 is the tenth and last one of version 1. The
    // pond state is the eleventh, which is stored from version 2 on and is 0 before that.
    weather::Weather one = weather::parse(weatherRecord(1, 10));
    EXPECT_EQ(one[weather::Weather::skyClarity], 109u);
    EXPECT_EQ(one[weather::Weather::pondFrozenState], 0u);
    for (std::uint32_t version : {2u, 3u, 7u}) {
        weather::Weather read = weather::parse(weatherRecord(version, 11));
        EXPECT_EQ(read[weather::Weather::season], 100u) << version;
        EXPECT_EQ(read[weather::Weather::pondFrozenState], 110u) << version;
    }
    EXPECT_EQ(failureOf([] { weather::parse(weatherRecord(2, 10)); }), "BinaryReader: unexpected end of data");
    // A text of 50 bytes with none stored.
    EXPECT_EQ(failureOf([] { weather::parse(ByteBuilder{}.u32(3).u32(50).bytes); }),
              "BinaryReader: unexpected end of data");
}

} // namespace
} // namespace wrn
