#include "sim/rooms/wall_pieces.h"

#include "support/placement_lot.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace wrn::sim {
namespace {

using Ends = std::tuple<float, float, float, float>; // the first end's x and y, then the second's

// Style 7 is drawn floor to floor, 8 is not drawn, 9 has a fixed height, 12 is a fence arch; 300 and 301 are drawn
// floor to floor; 55 is no style of the scripts.
content::BuildScripts scripts() {
    content::BuildScripts scripts;
    scripts.wallStyles[7] = {};
    scripts.wallStyles[8].rendered = false;
    scripts.wallStyles[9].spansFloorToFloor = false;
    scripts.wallStyles[12] = {};
    scripts.wallStyles[300] = {};
    scripts.wallStyles[301] = {};
    scripts.fenceArchIds = {12};
    return scripts;
}

// Walls 1 to 9 run from (w, 0) to (w, 1) for wall w; the last entry names an edge the graph lacks, and wall 9 has a
// missing end.
content::Lot wallLot() {
    test::PlacementLotBuilder builder(16, 16, 1);
    const std::uint32_t styles[] = {7, 8, 9, 300, 301, 12, 0x00020007, 55};
    for (std::uint32_t style : styles) {
        auto x = static_cast<float>(builder.lot().roomWallCoverings.size() + 1);
        builder.roomWall(x, 0, x, 1, style);
    }
    builder.roomWall(9, 0, 9, 1, 7);
    content::Lot lot = builder.build();
    lot.wallGraph->walls.back().to = 999;
    lot.roomWallCoverings.push_back({77, 7});
    return lot;
}

Ends endsOf(const wallgraph::Point& from, const wallgraph::Point& to) { return {from.x, from.y, to.x, to.y}; }

TEST(WallPieces, leaveOutArchesAndStyles300And301) {
    std::vector<std::pair<Ends, std::uint32_t>> pieces;
    for (const WallPiece& piece : wallPieces(wallLot(), scripts()))
        pieces.emplace_back(endsOf(piece.from, piece.to), piece.style);
    const std::vector<std::pair<Ends, std::uint32_t>> expected{
        {{1, 0, 1, 1}, 7}, {{2, 0, 2, 1}, 8}, {{3, 0, 3, 1}, 9}, {{7, 0, 7, 1}, 7}, {{8, 0, 8, 1}, 55}};
    EXPECT_EQ(pieces, expected);
}

TEST(FullHeightWalls, recordDrawnFloorToFloorStylesAndMissingEdgesAsInvalid) {
    std::vector<std::tuple<Ends, bool>> walls;
    for (const FullHeightWall& wall : fullHeightWalls(wallLot(), scripts()))
        walls.emplace_back(endsOf(wall.from, wall.to), wall.valid);
    const std::vector<std::tuple<Ends, bool>> expected{
        {{1, 0, 1, 1}, true}, {{4, 0, 4, 1}, true},  {{5, 0, 5, 1}, true}, {{6, 0, 6, 1}, true},
        {{7, 0, 7, 1}, true}, {{0, 0, 0, 0}, false}, {{0, 0, 0, 0}, false}};
    EXPECT_EQ(walls, expected);
}

TEST(WallPieces, needTheWallGraph) {
    content::Lot lot = wallLot();
    lot.wallGraph.reset();
    EXPECT_TRUE(wallPieces(lot, scripts()).empty());
    std::vector<FullHeightWall> walls = fullHeightWalls(lot, scripts());
    ASSERT_EQ(walls.size(), 7u);
    for (const FullHeightWall& wall : walls) {
        EXPECT_FALSE(wall.valid);
        EXPECT_EQ(wall.from.id, 0);
        EXPECT_EQ(wall.to.level, 0);
    }
}

} // namespace
} // namespace wrn::sim
