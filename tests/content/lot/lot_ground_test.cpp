/*
 * Checks loadLotGround, which reads just the ground part of a lot package from disk, and
 * curvedPoolCorners, which turns one word table into corner positions. The LotGround tests write a
 * built package to a temporary folder, load it, and look at both the members that were filled and
 * the list of problems. A bad record becomes a problem and loading goes on, while a package that
 * can't be opened throws. The CurvedPoolCorners tests pass bytes directly and expect bad rows or
 * tables to yield nothing, without an exception.
 */
#include "content/lot/lot_ground.h"

#include "content/lot/lot_problems.h"

#include "formats/lot/lot_records.h"
#include "support/build_record_builder.h"
#include "support/failure.h"
#include "support/lot_package_builder.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::content {
namespace {

using lotfixture::problemsOf;

using test::LotPackageBuilder;
using test::sampleFlatGrid;
using test::sampleGrid;
using test::sampleWallGraph;
namespace lottype = test::lottype;

// Goes through a real file because the loader takes a path. The folder object is gone by the time
// the caller looks at the lot, so the result can't depend on the file.
Lot groundOf(const LotPackageBuilder& builder) {
    test::TempFolder temp;
    builder.write(temp / "lot.package");
    return loadLotGround(temp / "lot.package");
}

// Everything the ground reader must pass over, each stored as a QFS stream that stops halfway.
void addUnreadRecords(LotPackageBuilder& builder) {
    // The broken streams act as tripwires: reading any of these records would leave a problem in
    // the lot, so an empty problem list shows that they were passed over.
    builder.grid(2, sampleGrid(2, 2, 1, 1)).badQfs();
    builder.grid(12, sampleGrid(2, 2, 1, 1)).badQfs();
    builder.flatGrid(1, sampleFlatGrid(3, 3)).badQfs();
    builder.wallGraph(0x18, sampleWallGraph(0, 1)).badQfs();
    builder.wallLayer(4, {{1, 2, 3, 4}}).badQfs();
    builder.roofs({roofs::Roof{}}).badQfs();
    builder.raw(lottype::kPers, 3, std::vector<std::uint8_t>(200, 7)).badQfs();
    builder.raw(lottype::kObjectTypes, 0, std::vector<std::uint8_t>(200, 7)).badQfs();
}

// Mixes the ground records with the broken ones. Two of the ground records are compressed, to show
// that the reader still unpacks what it needs.
TEST(LotGround, readsOnlyTheGroundRecords) {
    LotPackageBuilder builder;
    addUnreadRecords(builder);
    builder.wallGraph(5, sampleWallGraph(-1, 2)).compressed();
    builder.grid(0, sampleGrid(4, 4, 2, 2));
    builder.grid(1, sampleGrid(5, 5, 2, 4)).compressed();
    builder.grid(21, sampleGrid(4, 4, 2, 4));
    builder.flatGrid(15222, sampleFlatGrid(5, 5));
    builder.poolCorners({0, 3, 4, 2}, 7);

    Lot lot = groundOf(builder);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(lot.problems.empty()) << problemsOf(lot).front();
    ASSERT_TRUE(lot.wallGraph);
    EXPECT_EQ(wallgraph::write(*lot.wallGraph), wallgraph::write(sampleWallGraph(-1, 2)));
    ASSERT_EQ(lot.grids.size(), 3u);
    EXPECT_EQ(lot.grids.at(0).cells, sampleGrid(4, 4, 2, 2).cells);
    EXPECT_EQ(lot.grids.at(1).cellSize, 4u);
    EXPECT_EQ(lot.grids.at(21).sizeX, 4u);
    ASSERT_EQ(lot.flatGrids.size(), 1u);
    EXPECT_EQ(lot.flatGrids.at(15222).cells, sampleFlatGrid(5, 5).cells);
    ASSERT_EQ(lot.curvedPoolCorners.size(), 1u);
    EXPECT_EQ(lot.curvedPoolCorners[0].direction, 2);
    // The ground reader puts graph 5 in the single wallGraph member and leaves the wallGraphs map
    // empty.
    EXPECT_TRUE(lot.wallGraphs.empty());
    EXPECT_TRUE(lot.wallLayer.empty());
    EXPECT_TRUE(lot.roomWallCoverings.empty());
    EXPECT_TRUE(lot.roofs.empty());
    EXPECT_TRUE(lot.objects.empty());
    EXPECT_FALSE(lot.worldBounds);
}

TEST(LotGround, lotWithoutGroundRecordsIsEmpty) {
    LotPackageBuilder builder;
    addUnreadRecords(builder);
    // This record is intact, so reading it by mistake would cause no problem entry; only the
    // fencePosts check below would notice.
    builder.fencePosts({{0, 1, 1, 2}});
    Lot lot = groundOf(builder);
    EXPECT_TRUE(lot.problems.empty());
    EXPECT_FALSE(lot.wallGraph);
    EXPECT_TRUE(lot.grids.empty());
    EXPECT_TRUE(lot.flatGrids.empty());
    EXPECT_TRUE(lot.fencePosts.empty());
}

// Each kind of record has its own rule for repeats. Sizes and levels differ between the copies so
// that the surviving one can be recognized.
TEST(LotGround, duplicatesKeepTheFirstGridAndTheLastGraphAndCorners) {
    LotPackageBuilder builder;
    builder.wallGraph(5, sampleWallGraph(-1, 2));
    builder.wallGraph(5, sampleWallGraph(-2, 3));
    builder.grid(1, sampleGrid(2, 2, 1, 1));
    builder.grid(1, sampleGrid(3, 3, 1, 1));
    builder.grid(1, sampleGrid(3, 3, 1, 1)).cut(80); // a damaged third still reports itself
    builder.flatGrid(15222, sampleFlatGrid(2, 2));
    builder.flatGrid(15222, sampleFlatGrid(3, 3));
    builder.poolCorners({0, 3, 4, 2});
    builder.poolCorners({0, 5, 6, 4, 0, 7, 8, 6}, 2);

    Lot lot = groundOf(builder);
    // The header word is unsigned, so it is cast back to compare with the -2 given to the second
    // graph.
    EXPECT_EQ(static_cast<std::int32_t>(lot.wallGraph->header[2]), -2);
    EXPECT_EQ(lot.grids.at(1).sizeX, 2u);
    EXPECT_EQ(lot.flatGrids.at(15222).width, 2u);
    // The second table replaces the first one. Merging them would give three corners.
    ASSERT_EQ(lot.curvedPoolCorners.size(), 2u);
    EXPECT_EQ(lot.curvedPoolCorners[1].x, 7);
    EXPECT_EQ(problemsOf(lot), (std::vector<std::string>{"1 ground: BinaryReader: unexpected end of data"}));
}

// Four damaged records surround one good grid. Problems are expected in the order the records were
// added, and a failed record must leave no entry behind.
TEST(LotGround, failingRecordsBecomeProblemsAndTheRestIsRead) {
    // The class id is right and the name is one letter off. Nothing follows the head, so the name
    // has to be checked before the body is read, or the message would be about missing data.
    std::vector<std::uint8_t> foreignGraph =
        test::BuildRecordBuilder{}.head(wallgraph::kClassId, 3, "cWallGrapf").bytes();
    LotPackageBuilder builder;
    builder.grid(0, sampleGrid(2, 2, 1, 1)).cut(95); // two of the four cells
    builder.grid(21, sampleGrid(2, 2, 1, 1)).badQfs();
    builder.raw(lottype::kWallGraph, 5, foreignGraph);
    builder.grid(1, sampleGrid(2, 2, 1, 1));
    builder.flatGrid(15222, sampleFlatGrid(2, 2)).cut(60);

    Lot lot = groundOf(builder);
    std::vector<std::string> messages = problemsOf(lot);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "0 ground: c3DArray: data does not fill the grid evenly");
    // rfind with position 0 tests for a prefix, which leaves the rest of the decompressor's
    // message open.
    EXPECT_EQ(messages[1].rfind("21 ground: QFS", 0), 0u) << messages[1];
    EXPECT_EQ(messages[2], "5 ground: cWallGraph: unexpected class name");
    EXPECT_EQ(messages[3], "15222 ground: BinaryReader: unexpected end of data");
    EXPECT_FALSE(lot.wallGraph);
    EXPECT_FALSE(lot.grids.contains(0));
    EXPECT_FALSE(lot.grids.contains(21));
    EXPECT_TRUE(lot.grids.contains(1));
    EXPECT_TRUE(lot.flatGrids.empty());
}

TEST(LotGround, packageThatCannotBeOpenedThrows) {
    test::TempFolder temp;
    EXPECT_EQ(test::failureOf([&] { loadLotGround(temp / "none.package"); }),
              "DBPF: cannot open " + (temp / "none.package").string());
    // The four bytes written are far below the 96 of a header, so the size is refused before any
    // field is read.
    test::writeFile(temp / "short.package", "DBPF");
    EXPECT_EQ(test::failureOf([&] { loadLotGround(temp / "short.package"); }),
              "DBPF: file is smaller than the 96-byte header");
}

std::vector<std::uint8_t> cornerTable(std::uint32_t kind, const std::vector<std::uint32_t>& words) {
    return lotrecords::writeWordTable({kind, words});
}

// A row is four words: one that doesn't affect the result, then x, y and direction. Kept rows have
// x from 1 to 255, y no higher than 255 and an even direction below 8. Of the nine rows the third,
// eighth and ninth pass, in that order.
TEST(CurvedPoolCorners, takesRowsOnTheLotWithSquareDirections) {
    std::vector<std::uint32_t> words = {
        0, 0,          5,   2, // x 0
        0, 5,          5,   3, // odd direction
        7, 255,        1,   6, // a corner
        0, 256,        1,   0, // x past the lot
        0, 1,          256, 0, // y past the lot
        0, 1,          1,   8, // direction past a turn
        0, 0xFFFFFFFF, 3,   0, // a negative x read as unsigned
        9, 1,          1,   0, // a corner
        0, 4,          9,   4, // a corner
    };
    std::vector<CurvedPoolCorner> corners = curvedPoolCorners(cornerTable(lotrecords::kPoolCornersKind, words));
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ((std::array{corners[0].x, corners[0].y, corners[0].direction}), (std::array{255, 1, 6}));
    EXPECT_EQ((std::array{corners[1].x, corners[1].y, corners[1].direction}), (std::array{1, 1, 0}));
    EXPECT_EQ((std::array{corners[2].x, corners[2].y, corners[2].direction}), (std::array{4, 9, 4}));
}

TEST(CurvedPoolCorners, stopsAtTheCornerLimit) {
    std::vector<std::uint32_t> words;
    // Every row is valid, with x and y from 1 to 255 and directions 0, 2, 4 and 6, so only the
    // limit can shorten the result.
    for (std::uint32_t row = 0; row < 20000; ++row)
        words.insert(words.end(), {row, 1 + row % 255, 1 + row / 255 % 255, 2 * (row % 4)});
    std::vector<CurvedPoolCorner> corners = curvedPoolCorners(cornerTable(lotrecords::kPoolCornersKind, words));
    ASSERT_EQ(corners.size(), kMaxCurvedPoolCorners);
    // The last kept row is number 16383, which makes the limit 16384 rows. 16383 % 255 is 63, so
    // its x is 64.
    EXPECT_EQ(corners.back().x, std::int32_t(1 + 16383 % 255));
}

TEST(CurvedPoolCorners, unreadableOrForeignRecordsGiveNoCorners) {
    std::vector<std::uint8_t> good = cornerTable(lotrecords::kPoolCornersKind, {0, 3, 4, 2});
    std::vector<std::uint8_t> shortRow = good;
    shortRow.insert(shortRow.end(), {1, 0, 0, 0, 2, 0, 0, 0}); // half a row more than the count says
    std::vector<std::uint8_t> hugeCount = good;
    // Overwrites the count at byte 72. With four-byte words, a size worked out from 0x7FFFFFFF in
    // 32 bits would wrap, so the count has to be checked against the bytes really there.
    test::putU32(hugeCount, 72, 0x7FFFFFFF);
    std::vector<std::uint8_t> cutShort(good.begin(), good.begin() + 70);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"another word table", cornerTable(0x0C900FDB, std::vector<std::uint32_t>(9, 1))},
        {"bytes after the rows", shortRow},
        {"a count past the bytes", hugeCount},
        {"cut inside the header", cutShort},
        {"no bytes", {}},
    };
    // The undamaged table yields its one corner, so the empty results below come from the damage.
    EXPECT_EQ(curvedPoolCorners(good).size(), 1u);
    for (const auto& [name, bytes] : cases)
        EXPECT_TRUE(curvedPoolCorners(bytes).empty()) << name;
}

} // namespace
} // namespace wrn::content
