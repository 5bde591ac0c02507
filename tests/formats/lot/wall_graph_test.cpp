/*
 * Checks that a wall graph record is decoded into points, values and walls and written back, and
 * that ids lead to the right points. smallGraph() builds the sample bytes, which parse() turns
 * into a graph and write() turns back. Malformed records have to fail with an exact message.
 * PointIndex must give the same answer as the graph's own point() search for every id tried,
 * including duplicates, gaps and negative ids.
 */
#include "formats/lot/wall_graph.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::wallgraph {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// One stored point, in the order the record holds it: 16 bytes.
struct PointSpec {
    std::int32_t id;
    float x;
    float y;
    std::int32_t level;
};

// Two points 7 and 9, two values and one wall between the points.
BuildRecordBuilder smallGraph(std::uint32_t version = 3,
                              std::vector<PointSpec> points = {{7, 1.5f, 2, 0}, {9, 3, -4.25f, -1}}) {
    BuildRecordBuilder record;
    record.head(kClassId, version, "cWallGraph");
    // The eight header words differ from one another, so a shifted read shows up at header[2] or
    // header[7].
    for (std::uint32_t word : {1u, 2u, 0xFFFFFFFFu, 16u, 24u, 3u, 0u, 0xABCDu})
        record.u32(word);
    record.u32(static_cast<std::uint32_t>(points.size()));
    for (const PointSpec& point : points)
        record.i32(point.id).f32(point.x).f32(point.y).i32(point.level);
    record.u32(2).i32(-5).i32(12);
    // The wall keeps naming points 7 and 9 even when a test passes other points. parse() still
    // takes such a record, so a wall's ends may name points that do not exist.
    record.u32(1).u32(0x1234).i32(7).i32(-5).i32(9).i32(12);
    return record;
}

TEST(WallGraph, readsPointsValuesAndWallsAndWritesThemBack) {
    Bytes bytes = smallGraph().bytes();
    WallGraph graph = parse(bytes);
    EXPECT_EQ(graph.classId, kClassId);
    EXPECT_EQ(graph.version, 3u);
    EXPECT_EQ(graph.className, "cWallGraph");
    EXPECT_EQ(graph.header[2], 0xFFFFFFFFu);
    EXPECT_EQ(graph.header[7], 0xABCDu);
    ASSERT_EQ(graph.points.size(), 2u);
    EXPECT_EQ(graph.points[1].id, 9);
    EXPECT_EQ(graph.points[1].y, -4.25f);
    EXPECT_EQ(graph.points[1].level, -1);
    EXPECT_EQ(graph.values, (std::vector<std::int32_t>{-5, 12}));
    ASSERT_EQ(graph.walls.size(), 1u);
    EXPECT_EQ(graph.walls[0].id, 0x1234u);
    EXPECT_EQ(graph.walls[0].from, 7);
    EXPECT_EQ(graph.walls[0].fromValue, -5);
    EXPECT_EQ(graph.walls[0].to, 9);
    EXPECT_EQ(graph.walls[0].toValue, 12);
    EXPECT_EQ(write(graph), bytes);
}

TEST(WallGraph, emptyGraphHasItsExactSize) {
    WallGraph empty;
    Bytes bytes = write(empty);
    // In order: prefix, class id, version, class name as one length byte plus 10 characters, eight
    // header words, and three zero counts. That makes 127 bytes.
    EXPECT_EQ(bytes.size(), 64u + 4 + 4 + 11 + 32 + 12);
    WallGraph back = parse(bytes);
    EXPECT_TRUE(back.points.empty());
    EXPECT_TRUE(back.values.empty());
    EXPECT_TRUE(back.walls.empty());
    EXPECT_EQ(write(back), bytes);
}

// Both versions share one layout here and differ only in the version word. The writer puts 3
// whatever was read, so a version 2 file does not come back byte for byte.
TEST(WallGraph, writesVersionTwoBackAsVersionThree) {
    Bytes version2 = smallGraph(2).bytes();
    Bytes written = write(parse(version2));
    Bytes expected = smallGraph(3).bytes();
    EXPECT_EQ(written, expected);
    EXPECT_NE(written, version2);
}

TEST(WallGraph, refusesBadRecords) {
    BuildRecordBuilder wrongName;
    // The 44 zero bytes stand for the header and three empty counts, which leaves the name as the
    // only fault.
    wrongName.head(kClassId, 3, "cWallLayer").zeros(44);
    BuildRecordBuilder hugePoints;
    // 1 << 28 points of 16 bytes are exactly 2^32 bytes, which wraps to 0 in 32-bit arithmetic.
    // The count must be refused all the same.
    hugePoints.head(kClassId, 3, "cWallGraph").zeros(32).u32(1u << 28).zeros(16);
    BuildRecordBuilder negativeValues;
    // Counts are read as signed numbers, so 0x80000000 is reported as -2147483648.
    negativeValues.head(kClassId, 3, "cWallGraph").zeros(32).u32(0).u32(0x80000000u);
    // The length byte promises 10 characters but only two follow.
    Bytes shortName = BuildRecordBuilder().head(kClassId, 3).u8s({10, 'c', 'W'}).bytes();
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"trailing byte", smallGraph().u8s({0}).bytes(), "cWallGraph: data left after the walls"},
        {"other class name", wrongName.bytes(), "cWallGraph: unexpected class name"},
        {"point count past the data", hugePoints.bytes(), "BinaryReader: bad count 268435456"},
        {"negative value count", negativeValues.bytes(), "BinaryReader: bad count -2147483648"},
        {"class name cut short", shortName, "BinaryReader: unexpected end of data"},
        {"shorter than its prefix", Bytes(63, 0), "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { parse(c.bytes); }), c.message) << c.name;
}

TEST(WallGraph, findsPointsByIdWithTheFirstOfDuplicatesWinning) {
    Bytes bytes = smallGraph(3, {{4, 0, 0, 0}, {5, 1, 1, 0}, {4, 2, 2, 1}}).bytes();
    WallGraph graph = parse(bytes);
    PointIndex index(graph);
    for (int id : {4, 5}) {
        ASSERT_NE(graph.point(id), nullptr);
        // Compares addresses, not contents: both lookups must return the same element of
        // graph.points. Such pointers become invalid if that vector reallocates.
        EXPECT_EQ(graph.point(id), index(id)) << id;
    }
    EXPECT_EQ(index(4), &graph.points[0]);
    EXPECT_EQ(graph.point(6), nullptr);
    EXPECT_EQ(index(6), nullptr);

    WallGraph empty;
    PointIndex emptyIndex(empty);
    EXPECT_EQ(emptyIndex(0), nullptr);
}

// Points numbered 1, 2, 3... in order are found where they lie; each near miss of that order must still find what
// the linear search finds.
TEST(WallGraph, findsPointsNumberedInOrderAndNearlySoAsTheSearchDoes) {
    // The first two lists run in order from 1. The others start elsewhere, leave a gap, repeat an
    // id or swap neighbours. {2, 1, 3} has the right last id for its length, so looking at the
    // last id alone would not tell it from an ordered list.
    const std::vector<std::vector<std::int32_t>> numberings = {
        {1, 2, 3}, {1}, {0, 1, 2}, {2, 3, 4}, {1, 2, 4}, {1, 2, 2}, {2, 1, 3}, {1, 3, 2}, {-1, 1, 2},
    };
    for (const std::vector<std::int32_t>& ids : numberings) {
        WallGraph graph;
        for (std::int32_t id : ids)
            graph.points.push_back({id, float(graph.points.size()), 0, 0});
        PointIndex index(graph);
        // The range goes past both ends of every list, so misses are compared as well as hits.
        for (int id = -2; id <= 5; ++id)
            EXPECT_EQ(index(id), graph.point(id)) << "ids " << ::testing::PrintToString(ids) << ", id " << id;
    }
}

TEST(WallGraph, findsPointsWithFarApartOrNegativeIds) {
    WallGraph graph;
    // The ids span about a million values for four points, and -3 occurs twice, so the first one
    // must win here too.
    graph.points = {{-3, 0, 0, 0}, {1000000, 1, 1, 0}, {-3, 2, 2, 1}, {0, 3, 3, 0}};
    PointIndex index(graph);
    EXPECT_EQ(index(-3), &graph.points[0]);
    EXPECT_EQ(index(1000000), &graph.points[1]);
    EXPECT_EQ(index(0), &graph.points[3]);
    EXPECT_EQ(index(1), nullptr);
    // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit in an int.
    // Taking 1 from this id would overflow.
    EXPECT_EQ(index(-2147483647 - 1), nullptr);
}

} // namespace
} // namespace wrn::wallgraph
