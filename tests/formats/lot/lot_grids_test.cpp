/*
 * Checks the typed readers for 3D grids, flat grids and lot textures. The grid records store no
 * cell size, so the parsers derive it by dividing the remaining bytes by the number of cells, and
 * the accessors then find a cell from its coordinates. Bad records fail with a message, which
 * failureOf hands back for comparison, whereas reading outside a parsed grid gives zero or
 * nothing. The list forms differ in that each cell carries its own count.
 */
#include "formats/lot/array3d.h"
#include "formats/lot/lot_texture.h"
#include "formats/lot/terrain_grid.h"

#include "support/build_record_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BuildRecordBuilder;
using test::failureOf;

// The header has version 2, which the tests expect to read back. Cells are left to the caller,
// since their total length decides the cell size.
BuildRecordBuilder grid3D(std::uint32_t sizeX, std::uint32_t sizeY, std::uint32_t levels,
                          std::string_view className = "c3DArray") {
    BuildRecordBuilder record;
    record.head(array3d::kClassId, 2, className).u32(sizeX).u32(sizeY).u32(levels);
    return record;
}

BuildRecordBuilder grid2D(std::uint32_t width, std::uint32_t height, std::string_view className = "c2DArray") {
    BuildRecordBuilder record;
    record.head(terrain::kArray2DClassId, 5, className).u32(width).u32(height);
    return record;
}

// Cell i holds the float i + 0.5, so a read shows which cell it came from.
BuildRecordBuilder numberedCells(BuildRecordBuilder record, int cells) {
    for (int i = 0; i < cells; ++i)
        record.f32(float(i) + 0.5f);
    return record;
}

// A cell's index is (level * sizeX + x) * sizeY + y. Cell (0, 1, 0) is therefore index 3 and holds
// 3.5, and cell (0, 0, 1) is index 1, starting at byte 4.
TEST(Array3D, findsCellsLevelsOutermostAndYFastest) {
    Bytes bytes = numberedCells(grid3D(2, 3, 1), 6).bytes();
    array3d::Array3D grid = array3d::parse(bytes);
    EXPECT_EQ(grid.version, 2u);
    EXPECT_EQ(grid.cellSize, 4u);
    EXPECT_EQ(grid.f32(0, 1, 2, 0), 5.5f) << "cell (0 * 2 + 1) * 3 + 2";
    EXPECT_EQ(grid.u32(0, 1, 0, 0), std::bit_cast<std::uint32_t>(3.5f));
    auto cell = grid.at(0, 0, 1);
    ASSERT_EQ(cell.size(), 4u);
    EXPECT_EQ(cell.data(), grid.cells.data() + 4);
    grid.at(0, 0, 1)[0] = 0xAA;
    EXPECT_EQ(grid.cells[4], 0xAA) << "the writable span is the grid's own bytes";
}

TEST(Array3D, answersZeroOrNothingOutsideTheGridOrTheCell) {
    // Two 16-bit values and 44 zeros make 48 bytes, which over 2 * 3 * 2 = 12 cells gives 4 bytes
    // a cell. The last argument of i16 counts 16-bit steps within the cell, and that of u32 and
    // f32 counts 4-byte steps, so index 1 is already past the end for those two.
    Bytes bytes = grid3D(2, 3, 2).u16(0x1111).u16(0xFEDC).zeros(44).bytes();
    const array3d::Array3D grid = array3d::parse(bytes);
    EXPECT_EQ(grid.i16(0, 0, 0, 1), std::int16_t(0xFEDC));
    EXPECT_EQ(grid.i16(0, 0, 0, 2), 0) << "past the 4-byte cell";
    EXPECT_EQ(grid.u32(0, 0, 0, 1), 0u);
    EXPECT_EQ(grid.f32(0, 0, 0, 1), 0.0f);
    // Each entry puts one coordinate just below 0 or right at its size. An index computed without
    // checking each coordinate could still land on a real cell: (0, 0, 3) would give 3, which is
    // cell (0, 1, 0).
    struct Cell {
        int level, x, y;
    } outside[] = {{-1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 2, 0}, {0, 0, -1}, {0, 0, 3}};
    for (const Cell& c : outside) {
        EXPECT_FALSE(grid.contains(c.level, c.x, c.y));
        EXPECT_TRUE(grid.at(c.level, c.x, c.y).empty());
        EXPECT_EQ(grid.u32(c.level, c.x, c.y, 0), 0u);
        EXPECT_EQ(grid.i16(c.level, c.x, c.y, 0), 0);
    }
    EXPECT_TRUE(grid.contains(1, 1, 2));

    array3d::Array3D cut = grid;
    // Cell (1, 1, 2) is index 11, at bytes 44 to 47, so keeping 44 bytes removes exactly that one.
    // contains() goes by the sizes alone, while at() also needs the bytes to be there, and the
    // cell before it stays readable.
    cut.cells.resize(4 * 11); // the last cell's bytes are gone
    EXPECT_TRUE(cut.contains(1, 1, 2));
    EXPECT_TRUE(cut.at(1, 1, 2).empty());
    EXPECT_EQ(cut.u32(1, 1, 2, 0), 0u);
    EXPECT_EQ(cut.at(1, 1, 1).size(), 4u);
}

TEST(Array3D, emptyGridHoldsNoCell) {
    // Zero levels make zero cells, so there is nothing to divide by and the cell size is 0.
    array3d::Array3D grid = array3d::parse(grid3D(4, 4, 0).bytes());
    EXPECT_EQ(grid.cellSize, 0u);
    EXPECT_FALSE(grid.contains(0, 0, 0));
    EXPECT_TRUE(grid.at(0, 0, 0).empty());
    EXPECT_EQ(array3d::parse(grid3D(1024, 1, 1).zeros(1024).bytes()).cellSize, 1u) << "1024 is a size";
}

TEST(Array3D, refusesBadGrids) {
    // Oversized grids come with one byte per cell, so the data fills them evenly and the size is
    // the one thing wrong.
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"25 cell bytes", numberedCells(grid3D(2, 3, 1), 6).u8s({0}).bytes(),
         "c3DArray: data does not fill the grid evenly"},
        {"no cell bytes", grid3D(2, 3, 1).bytes(), "c3DArray: data does not fill the grid evenly"},
        {"byte in an empty grid", grid3D(2, 3, 0).u8s({0}).bytes(), "c3DArray: data in an empty grid"},
        {"65 levels", grid3D(1, 1, 65).zeros(65).bytes(), "c3DArray: bad size"},
        {"size X 1025", grid3D(1025, 1, 1).zeros(1025).bytes(), "c3DArray: bad size"},
        {"size Y 1025", grid3D(1, 1025, 1).zeros(1025).bytes(), "c3DArray: bad size"},
        {"other class name", grid3D(1, 1, 1, "c2DArray").zeros(4).bytes(), "c3DArray: unexpected class name"},
        {"sizes cut short", BuildRecordBuilder().head(array3d::kClassId, 1, "c3DArray").u32(1).bytes(),
         "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { array3d::parse(c.bytes); }), c.message) << c.name;
}

TEST(Array3D, readsListsOfValuesPerCell) {
    // The first cell has a count of 2 with the values 10 and 11, the second a count of 0.
    Bytes bytes = grid3D(1, 2, 1).u32(2).u32(10).u32(11).u32(0).bytes();
    array3d::ListGrid grid = array3d::parseLists(bytes);
    EXPECT_EQ(grid.sizeY, 2u);
    ASSERT_EQ(grid.lists.size(), 2u);
    EXPECT_EQ(grid.lists[0], (std::vector<std::uint32_t>{10, 11}));
    EXPECT_TRUE(grid.lists[1].empty());

    // Two cells need at least 8 bytes for their counts, so 7 are refused up front. In the last
    // case 8 bytes pass that test, but the first list uses them up with its count and value. The
    // count 0x40000000 times 4 bytes is 2^32, which would wrap to 0 in 32 bits, yet it must be
    // refused.
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"fewer than a count a cell", grid3D(1, 2, 1).u32(0).zeros(3).bytes(), "c3DArray: too short for its grid"},
        {"count past the data", grid3D(1, 2, 1).u32(0x40000000).u32(0).bytes(), "BinaryReader: bad count 1073741824"},
        {"byte after the lists", grid3D(1, 2, 1).u32(0).u32(0).u8s({1}).bytes(), "c3DArray: data left after the grid"},
        {"last count missing", grid3D(1, 2, 1).u32(1).u32(5).bytes(), "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { array3d::parseLists(c.bytes); }), c.message) << c.name;
}

TEST(Array2D, findsCellsInRowsOfX) {
    Bytes bytes = numberedCells(grid2D(3, 2), 6).bytes();
    terrain::Array2D grid = terrain::parseArray2D(bytes);
    EXPECT_EQ(grid.version, 5u);
    EXPECT_EQ(grid.cellSize, 4u);
    EXPECT_EQ(grid.f32(1, 1), 4.5f) << "cell 1 * 3 + 1";
    // f32 returns an optional, so a missing cell differs from a stored 0.0, while byte answers 0
    // for it.
    EXPECT_FALSE(grid.f32(3, 0));
    EXPECT_FALSE(grid.f32(0, -1));
    EXPECT_EQ(grid.byte(-1, 0), 0);
    EXPECT_EQ(grid.byte(0, 2), 0);

    // Eight bytes over four cells give 2 bytes a cell. Cell (1, 1) is the last, and 0x0403 is
    // stored low byte first, so byte() returns its first byte, 3.
    terrain::Array2D pairs = terrain::parseArray2D(grid2D(2, 2).u16(0x0201).u16(0).u16(0).u16(0x0403).bytes());
    EXPECT_EQ(pairs.cellSize, 2u);
    EXPECT_EQ(pairs.byte(1, 1), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_FALSE(pairs.f32(x, y)) << "2-byte cells have no float";
}

TEST(Array2D, readsUpToThreeBytesATile) {
    // Each tile is a count byte and up to three bytes, padded with 0xFF to a fixed three. The
    // first tile becomes 7, 9, 0xFF, and the second, with a count of 0, becomes three 0xFF.
    terrain::Array2D grid = terrain::parseByteLists(grid2D(2, 1).u8s({2, 7, 9, 0}).bytes());
    EXPECT_EQ(grid.cellSize, 3u);
    EXPECT_EQ(grid.cells, (Bytes{7, 9, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(grid.byte(1, 0), 0xFF);
}

TEST(Array2D, refusesBadGrids) {
    // One table serves both flat readers, and this says which of them a row goes to. They share
    // the size limits, but their checks on the data differ.
    enum Reader { Cells, ByteLists };
    // A width of 0 is refused here, unlike zero levels in a 3D grid. In the last row the tiles use
    // 0, 1 and 5, which leaves the 6 over.
    struct Case {
        const char* name;
        Reader reader;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"width 0", Cells, grid2D(0, 1).zeros(4).bytes(), "c2DArray: bad size"},
        {"width 4097", Cells, grid2D(4097, 1).zeros(4097).bytes(), "c2DArray: bad size"},
        {"height 4097", ByteLists, grid2D(1, 4097).zeros(4097).bytes(), "c2DArray: bad size"},
        {"other class name", Cells, grid2D(1, 1, "c3DArray").zeros(1).bytes(), "c2DArray: unexpected class name"},
        {"uneven cells", Cells, grid2D(2, 2).zeros(5).bytes(), "c2DArray: data does not fill the grid evenly"},
        {"no cells", Cells, grid2D(2, 2).bytes(), "c2DArray: data does not fill the grid evenly"},
        {"four bytes in a tile", ByteLists, grid2D(2, 1).u8s({4, 1, 2, 3, 4, 0}).bytes(),
         "c2DArray: more than three bytes in a tile"},
        {"fewer bytes than tiles", ByteLists, grid2D(3, 1).u8s({0, 0}).bytes(), "c2DArray: too short for its grid"},
        {"tile bytes cut short", ByteLists, grid2D(2, 1).u8s({0, 3, 1}).bytes(),
         "BinaryReader: unexpected end of data"},
        {"byte after the tiles", ByteLists, grid2D(2, 1).u8s({0, 1, 5, 6}).bytes(),
         "c2DArray: data left after the grid"},
    };
    for (const Case& c : cases) {
        std::string message =
            failureOf([&] { c.reader == Cells ? terrain::parseArray2D(c.bytes) : terrain::parseByteLists(c.bytes); });
        EXPECT_EQ(message, c.message) << c.name;
    }
}

// The paint count is written as asked and matched by that many names, each different so that a
// swapped order shows.
BuildRecordBuilder lotTexture(std::uint32_t paints) {
    BuildRecordBuilder record;
    record.head(terrain::kLotTextureClassId, 7).u32(11).u32(22).text("lttx_grass").u32(paints);
    for (std::uint32_t i = 0; i < paints; ++i)
        record.text("paint" + std::to_string(i));
    return record;
}

TEST(LotTexture, readsAndWritesItsPaints) {
    Bytes bytes = lotTexture(3).bytes();
    terrain::LotTexture texture = terrain::parseLotTexture(bytes);
    EXPECT_EQ(texture.version, 7u);
    EXPECT_EQ(texture.word1, 11u);
    EXPECT_EQ(texture.word2, 22u);
    EXPECT_EQ(texture.firstName, "lttx_grass");
    EXPECT_EQ(texture.paints, (std::vector<std::string>{"paint0", "paint1", "paint2"}));
    EXPECT_EQ(terrain::writeLotTexture(texture), bytes);

    Bytes withTrailing = lotTexture(1).u8s({9, 9}).bytes();
    EXPECT_EQ(terrain::parseLotTexture(withTrailing).paints.size(), 1u) << "bytes after the paints are ignored";
}

TEST(LotTexture, allowsAtMost256Paints) {
    EXPECT_EQ(terrain::parseLotTexture(lotTexture(256).bytes()).paints.size(), 256u);
    EXPECT_EQ(failureOf([] { terrain::parseLotTexture(lotTexture(257).bytes()); }), "lot texture: too many paints");
    // The nine zeros stand for the two words and an empty first name with a one-byte length. No
    // paints follow the huge count, yet the error is about the limit, so the count is checked
    // before any paint is read.
    Bytes hugeCount = BuildRecordBuilder().head(terrain::kLotTextureClassId, 7).zeros(9).u32(0xFFFFFFFF).bytes();
    EXPECT_EQ(failureOf([&] { terrain::parseLotTexture(hugeCount); }), "lot texture: too many paints");
    // Dropping one byte shortens the last name, so its length reaches past the end.
    Bytes cut = lotTexture(2).bytes();
    cut.pop_back();
    EXPECT_EQ(failureOf([&] { terrain::parseLotTexture(cut); }), "BinaryReader: unexpected end of data");
}

} // namespace
} // namespace wrn
