/*
 * Checks four small lot formats: wall layers, fence posts, roofs and string maps. For each, bytes
 * built in memory are parsed, the fields compared, and the result written out again. The formats
 * differ in what survives that trip: wall entries keep their stored order, roofs come out in the
 * newest version, and string map entries are sorted by name. One shared table holds the malformed
 * records for all four parsers, together with the exact error each must give.
 */
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/roofs.h"
#include "formats/lot/string_map.h"
#include "formats/lot/wall_layer.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// Writes only the header and the count. The tests append the 12-byte entries themselves, so the
// count can disagree with the data.
BuildRecordBuilder wallLayer(std::uint32_t count) {
    BuildRecordBuilder record;
    record.head(walllayer::kClassId, 1, "cWallLayer").u32(count);
    return record;
}

TEST(WallLayer, readsEntriesInTheirOrderAndWritesThemBack) {
    // The wall ids are 9 and then 2, so a reader or writer that sorted by id would fail. 0xFFFF is
    // a pattern of -1.
    Bytes bytes = wallLayer(2).u32(9).u32(0x55).u16(3).u16(0xFFFF).u32(2).u32(0x66).u16(0xFFFF).u16(4).bytes();
    std::vector<walllayer::Entry> entries = walllayer::parse(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].wallId, 9u) << "the stored order is kept";
    EXPECT_EQ(entries[0].style, 0x55u);
    EXPECT_EQ(entries[0].patternA, 3);
    EXPECT_EQ(entries[0].patternB, -1);
    EXPECT_EQ(entries[1].patternB, 4);
    EXPECT_EQ(walllayer::write(entries), bytes);
    EXPECT_TRUE(walllayer::parse(wallLayer(0).bytes()).empty());
    // Two bytes too many do no harm here, whereas the wall graph parser refuses a single one.
    EXPECT_EQ(walllayer::parse(wallLayer(1).zeros(12).u8s({7, 7}).bytes()).size(), 1u) << "trailing bytes are ignored";
}

TEST(FencePostLayer, readsPostsAndWritesThemBack) {
    BuildRecordBuilder record;
    // A post takes 16 bytes: signed level, two floats and one word.
    record.head(fencepostlayer::kClassId, 1, "cFencePostLayer").u32(1).i32(-1).f32(2.5f).f32(7).u32(0xDEAD);
    Bytes bytes = record.bytes();
    std::vector<fencepostlayer::Post> posts = fencepostlayer::parse(bytes);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].level, -1);
    EXPECT_EQ(posts[0].x, 2.5f);
    EXPECT_EQ(posts[0].y, 7.0f);
    EXPECT_EQ(posts[0].value, 0xDEADu);
    EXPECT_EQ(fencepostlayer::write(posts), bytes);
}

// A roof whose words are 1, 2, 3 ... as floats or integers by field, cut to the version's length.
BuildRecordBuilder roofsRecord(std::uint32_t version, std::uint32_t count) {
    BuildRecordBuilder record;
    // Unlike the other layers here, a roofs record has no class name; the count comes right after
    // the version.
    record.head(roofs::kClassId, version).u32(count);
    for (std::uint32_t roof = 0; roof < count; ++roof) {
        // These nine words are common to all versions, 36 bytes per roof. Version 2 adds the slope
        // for 40 bytes, and version 3 one more word for 44. The ids count up from 100, so the
        // second roof can be told from the first.
        record.u32(100 + roof).f32(1).f32(2).i32(-3).f32(4).f32(5).u32(6).u32(7).u32(8);
        if (version >= 2) record.f32(0.75f);
        if (version >= 3) record.u32(10);
    }
    return record;
}

TEST(Roofs, readsEveryVersionAndWritesVersionThree) {
    std::vector<roofs::Roof> version1 = roofs::parse(roofsRecord(1, 1).bytes());
    ASSERT_EQ(version1.size(), 1u);
    EXPECT_EQ(version1[0].id, 100u);
    EXPECT_EQ(version1[0].level, -3);
    EXPECT_EQ(version1[0].x2, 4.0f);
    EXPECT_EQ(version1[0].shape, 7u);
    EXPECT_EQ(version1[0].word8, 8u);
    // Fields that version 1 does not store read as zero.
    EXPECT_EQ(version1[0].slope, 0.0f);
    EXPECT_EQ(version1[0].word10, 0u);

    std::vector<roofs::Roof> version2 = roofs::parse(roofsRecord(2, 2).bytes());
    ASSERT_EQ(version2.size(), 2u);
    // The second roof is the useful one to check: it is only found if the step between roofs
    // matches the 40 bytes of version 2.
    EXPECT_EQ(version2[1].id, 101u);
    EXPECT_EQ(version2[1].slope, 0.75f);
    EXPECT_EQ(version2[1].word10, 0u);

    Bytes version3 = roofsRecord(3, 2).bytes();
    EXPECT_EQ(roofs::write(roofs::parse(version3)), version3);
    // Version 2 has no word10, so it was read as 0. Setting it to the 10 that the version 3 record
    // holds makes the two outputs comparable.
    version2[0].word10 = version2[1].word10 = 10;
    EXPECT_EQ(roofs::write(version2), version3) << "version 2 is written as 3";
}

TEST(Roofs, writesMissingWordsAsZero) {
    Bytes written = roofs::write(roofs::parse(roofsRecord(1, 1).bytes()));
    // The last two zero words are the slope and word10. A float of 0 has all its bits clear, so
    // u32(0) matches it.
    Bytes expected = BuildRecordBuilder()
                         .head(roofs::kClassId, 3)
                         .u32(1)
                         .u32(100)
                         .f32(1)
                         .f32(2)
                         .i32(-3)
                         .f32(4)
                         .f32(5)
                         .u32(6)
                         .u32(7)
                         .u32(8)
                         .u32(0)
                         .u32(0)
                         .bytes();
    EXPECT_EQ(written, expected);
}

// The class name can be replaced for the refusal tests. Each entry appended after the count is a
// text, a 16-bit key and a 32-bit value.
BuildRecordBuilder stringMap(std::uint32_t count, std::string_view className = "cStringMap") {
    BuildRecordBuilder record;
    record.head(stringmap::kClassId, 1).text(className).u32(count);
    return record;
}

// Key 5 is stored twice, as "brick" and then as "tile". The later one replaces the earlier, so
// three stored entries become two and writing them would not restore the original bytes.
TEST(StringMap, keepsTheLastEntryOfAKey) {
    Bytes bytes =
        stringMap(3).text("brick").u16(5).u32(1).text("wood").u16(2).u32(2).text("tile").u16(5).u32(3).bytes();
    std::map<std::uint16_t, stringmap::Entry> entries = stringmap::parse(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(5).name, "tile");
    EXPECT_EQ(entries.at(5).value, 3u);
    EXPECT_EQ(entries.at(2).name, "wood");
}

TEST(StringMap, writesInNameOrderIgnoringCase) {
    // The keys follow a different order from the names, so output in the map's own key order would
    // put "wood" first and fail.
    std::map<std::uint16_t, stringmap::Entry> entries{{1, {"wood", 10}}, {2, {"Carpet", 20}}, {3, {"carpeted", 30}}};
    Bytes expected =
        stringMap(3).text("Carpet").u16(2).u32(20).text("carpeted").u16(3).u32(30).text("wood").u16(1).u32(10).bytes();
    Bytes written = stringmap::write(entries);
    EXPECT_EQ(written, expected);
    // Parsing puts the entries back in key order, so the writer has to sort again to reach the
    // same bytes.
    EXPECT_EQ(stringmap::write(stringmap::parse(written)), written);

    // Pins down the comparison. 0xC3 is negative as a signed char and would wrongly sort first, so
    // bytes must be compared unsigned. Letters must be folded to lower case: 'z' is 0x7A and comes
    // after '[' at 0x5B, but as 'Z', 0x5A, it would come before it.
    std::map<std::uint16_t, stringmap::Entry> highBytes{{1, {"\xC3\xA9", 0}}, {2, {"z", 0}}, {3, {"[", 0}}};
    Bytes unsignedOrder =
        stringMap(3).text("[").u16(3).u32(0).text("z").u16(2).u32(0).text("\xC3\xA9").u16(1).u32(0).bytes();
    EXPECT_EQ(stringmap::write(highBytes), unsignedOrder) << "bytes past ASCII sort after it; '[' stays before 'a'";
}

// Names must be unique once case is ignored, even under different keys. The writer throws instead
// of choosing one of them.
TEST(StringMap, refusesTwoNamesThatDifferOnlyInCase) {
    std::map<std::uint16_t, stringmap::Entry> entries{{1, {"Brick", 0}}, {2, {"brick", 0}}};
    EXPECT_EQ(failureOf([&] { stringmap::write(entries); }), "cStringMap: two entries with one name");
}

TEST(BuildLayers, refuseBadRecords) {
    // Picks the parser for a row, since one table serves four parsers with different return types.
    enum Reader { Walls, Posts, Roofs, Patterns };
    Bytes shortName = BuildRecordBuilder().head(walllayer::kClassId, 1).u8s({10, 'c', 'W', 'a'}).bytes();
    struct Case {
        const char* name;
        Reader reader;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"wall layer, 3 entries in 35 bytes", Walls, wallLayer(3).zeros(35).bytes(), "cWallLayer: too many entries"},
        {"wall layer, count 0xFFFFFFFF", Walls, wallLayer(0xFFFFFFFF).zeros(12).bytes(),
         "cWallLayer: too many entries"},
        {"wall layer, other name", Walls,
         BuildRecordBuilder().head(walllayer::kClassId, 1, "cWallGraph").u32(0).bytes(),
         "cWallLayer: unexpected class name"},
        {"wall layer, name cut short", Walls, shortName, "BinaryReader: unexpected end of data"},
        {"wall layer, count missing", Walls, BuildRecordBuilder().head(walllayer::kClassId, 1, "cWallLayer").bytes(),
         "BinaryReader: unexpected end of data"},
        {"fence posts, 2 posts in 31 bytes", Posts,
         BuildRecordBuilder().head(fencepostlayer::kClassId, 1, "cFencePostLayer").u32(2).zeros(31).bytes(),
         "cFencePostLayer: too many posts"},
        {"fence posts, other name", Posts,
         BuildRecordBuilder().head(fencepostlayer::kClassId, 1, "cFencePost").u32(0).bytes(),
         "cFencePostLayer: unexpected class name"},
        {"roofs, version 4", Roofs, BuildRecordBuilder().head(roofs::kClassId, 4).u32(0).bytes(),
         "roofs: version 4 not supported"},
        {"roofs, version 0", Roofs, BuildRecordBuilder().head(roofs::kClassId, 0).u32(0).bytes(),
         "roofs: version 0 not supported"},
        {"roofs, version 3 entry in 43 bytes", Roofs,
         BuildRecordBuilder().head(roofs::kClassId, 3).u32(1).zeros(43).bytes(), "roofs: too many entries"},
        {"roofs, version 1 entries in 71 bytes", Roofs,
         BuildRecordBuilder().head(roofs::kClassId, 1).u32(2).zeros(71).bytes(), "roofs: too many entries"},
        {"pattern map, 2 entries in 13 bytes", Patterns, stringMap(2).zeros(13).bytes(),
         "cStringMap: too many entries"},
        {"pattern map, other name", Patterns, stringMap(0, "cStringMaps").bytes(), "cStringMap: unexpected class name"},
        {"pattern map, name longer than its entry", Patterns, stringMap(1).u8s({9, 'a', 0, 0, 0, 0, 0, 0}).bytes(),
         "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases) {
        // The parsed result is dropped, since only the error text matters. The comparison comes
        // after the call, so a failing row does not stop the rest.
        std::string message = failureOf([&] {
            switch (c.reader) {
            case Walls:
                walllayer::parse(c.bytes);
                break;
            case Posts:
                fencepostlayer::parse(c.bytes);
                break;
            case Roofs:
                roofs::parse(c.bytes);
                break;
            case Patterns:
                stringmap::parse(c.bytes);
                break;
            }
        });
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST(StringMap, readsItsClassNameWithASevenBitLength) {
    // 0x8A holds 10 in its low seven bits, and its high bit says another byte follows; 0x00 adds
    // nothing, so the length is 10. The lot record readers refuse such a padded length, but this
    // parser must accept it.
    Bytes bytes = BuildRecordBuilder()
                      .head(stringmap::kClassId, 1)
                      .u8s({0x8A, 0x00})
                      .u8s({'c', 'S', 't', 'r', 'i', 'n', 'g', 'M', 'a', 'p'})
                      .u32(0)
                      .bytes();
    EXPECT_TRUE(stringmap::parse(bytes).empty()) << "a longer length prefix than needed still names the class";
}

} // namespace
} // namespace wrn
