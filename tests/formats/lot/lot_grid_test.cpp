/*
 * Checks the generic grid record, which keeps cells as raw bytes without working out a cell size.
 * readGrid takes both the 3D and the flat kind and gives nothing for a record of another form;
 * writeGrid must restore the exact bytes and fails on sizes the record cannot hold. Together they
 * allow cells to be replaced while the header stays as stored.
 */
#include "formats/lot/lot_grid.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace wrn::lotgrid {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// Each class id goes with one class name; the mismatched pairs further down are refused.
constexpr std::uint32_t k3D = 0x2A51171B;
constexpr std::uint32_t k2D = 0x6B943B43;

// The sizes are fixed at 2 by 3, and no cell bytes are added, so each caller appends its own.
BuildRecordBuilder record3D(std::uint32_t levels, std::uint32_t classId = k3D, std::string_view name = "c3DArray") {
    BuildRecordBuilder record;
    record.head(classId, 1, name).u32(2).u32(3).u32(levels);
    return record;
}

TEST(LotGrid, readsBothKindsAndWritesThemBackUnchanged) {
    // Sizes 2, 3 and 2 make 12 cells, yet five bytes are accepted and kept as they are.
    Bytes threeD = record3D(2).u8s({1, 2, 3, 4, 5}).bytes();
    auto grid = readGrid(threeD);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->threeD);
    EXPECT_EQ(grid->sizeX, 2u);
    EXPECT_EQ(grid->sizeY, 3u);
    EXPECT_EQ(grid->levels, 2u);
    EXPECT_EQ(grid->cells, (Bytes{1, 2, 3, 4, 5})) << "the cells need not match the sizes";
    EXPECT_EQ(writeGrid(*grid), threeD);

    Bytes twoD = BuildRecordBuilder().head(k2D, 1, "c2DArray").u32(4).u32(5).u8s({9, 8}).bytes();
    auto flat = readGrid(twoD);
    ASSERT_TRUE(flat);
    EXPECT_FALSE(flat->threeD);
    // The flat record stores no level count, so the reader fills in 1, the value writeGrid expects
    // back.
    EXPECT_EQ(flat->levels, 1u);
    EXPECT_EQ(flat->cells, (Bytes{9, 8}));
    EXPECT_EQ(writeGrid(*flat), twoD) << "no third size for a flat grid";

    auto empty = readGrid(record3D(64).bytes());
    ASSERT_TRUE(empty) << "64 levels are allowed";
    EXPECT_TRUE(empty->cells.empty());
}

TEST(LotGrid, replacesCellsAndKeepsTheRest) {
    Bytes stored = record3D(1).u8s({0, 0, 0, 0, 0, 0}).bytes();
    auto grid = readGrid(stored);
    ASSERT_TRUE(grid);
    grid->cells = {1, 2, 3, 4, 5, 6};
    Bytes written = writeGrid(*grid);
    ASSERT_EQ(written.size(), stored.size());
    // Everything before the last six bytes is header and must come back untouched.
    EXPECT_TRUE(std::equal(stored.begin(), stored.end() - 6, written.begin()));
    EXPECT_EQ(Bytes(written.end() - 6, written.end()), grid->cells);
}

TEST(LotGrid, keepsOnlyRecordsOfExactlyItsForm) {
    Bytes named = record3D(1).bytes();
    // Byte 10 lies in the name field at the start of the record, which has to be zero throughout.
    named[10] = 'x';
    Bytes version2 = BuildRecordBuilder().head(k3D, 2, "c3DArray").u32(1).u32(1).u32(1).bytes();
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"name field not zero", named},
        {"65 levels", record3D(65).bytes()},
        {"size X 1025", BuildRecordBuilder().head(k3D, 1, "c3DArray").u32(1025).u32(1).u32(1).bytes()},
        {"3D id with a 2D name", record3D(1, k3D, "c2DArray").bytes()},
        {"2D id with a 3D name", record3D(1, k2D, "c3DArray").bytes()},
        {"other class id", record3D(1, 0x12345678).bytes()},
        {"version 2", version2},
        {"levels cut short", BuildRecordBuilder().head(k3D, 1, "c3DArray").u32(1).u32(1).u8s({1}).bytes()},
        {"shorter than its name field", Bytes(63, 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readGrid(c.bytes)) << c.name;
}

// Each grid breaks one limit, and the same message covers them all. The level limit matches the
// reader's, which takes 64 levels and refuses 65.
TEST(LotGrid, refusesToWriteSizesItCannotHold) {
    struct Case {
        const char* name;
        Grid grid;
    } cases[] = {
        {"flat grid with two levels", {false, 1, 1, 2, {}}},
        {"size X 1025", {true, 1025, 1, 1, {}}},
        {"size Y 1025", {false, 1, 1025, 1, {}}},
        {"65 levels", {true, 1, 1, 65, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { writeGrid(c.grid); }), "lot grid: bad size to write") << c.name;
}

} // namespace
} // namespace wrn::lotgrid
