/*
 * Plays the whole program from the command line, drags the floor tool over a room of the sample
 * install and reads back the lot package that run wrote to disk. The drag's click arguments go
 * between the lot choice and the closing run and save options. Apart from the program's printed
 * output, the result is judged by the floor quarters and the funds in the saved lot.
 */
#include "../game/game_program.h"

#include "content/build/floors.h"
#include "content/catalog/covering_catalog.h"
#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

constexpr int kSampleTilePrice = 10;

// The ground storey's tiles (x, y) by how many of their quarters wear the pattern.
std::map<std::array<int, 2>, int> quartersOf(const wrn::content::Lot& lot, const std::string& pattern) {
    // A tile enters the map with its first matching quarter, so the map's size counts the tiles
    // touched and a count below 4 marks a tile covered in part.
    std::map<std::array<int, 2>, int> tiles;
    const wrn::array3d::Array3D& floors = lot.grids.at(0);
    for (int x = 0; x < static_cast<int>(floors.sizeX); ++x)
        for (int y = 0; y < static_cast<int>(floors.sizeY); ++y)
            for (int q = 0; q < 4; ++q)
                if (wrn::content::floorPatternAt(lot, 0, x, y, q) == pattern) ++tiles[{x, y}];
    return tiles;
}

TEST_F(MenuGameProgram, aFloorDraggedWithTheFloorToolIsSavedAndPaidFor) {
    using namespace wrn::test::sample;
    std::vector<std::string> extra{"--lot", "1"};
    const std::vector<std::string> clicks = floorDragClicks(install(), kEastRoomFloorDrag[0], kEastRoomFloorDrag[1]);
    ASSERT_FALSE(clicks.empty());
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "3", "--save-lot"});
    const fs::path shot = temp / "floored.png";
    const wrn::test::ProgramOutput output = playFirst(shot, extra);
    keepForAPerson(shot, "floored.png");
    EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;

    const fs::path saved = save() / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
    const wrn::content::Lot lot = wrn::content::loadLot(saved);
    const std::map<std::array<int, 2>, int> tiles = quartersOf(lot, wrn::content::coveringPictureName(kTileFloor));
    // Gathers the stored patterns and the tiles found as text, for the failure messages alone.
    std::string laid;
    for (const auto& [key, entry] : lot.floorPatterns)
        laid += "[" + std::to_string(key) + " " + entry.name + " " + std::to_string(entry.value) + "] ";
    for (const auto& [tile, count] : tiles)
        laid += std::to_string(tile[0]) + "," + std::to_string(tile[1]) + ":" + std::to_string(count) + " ";
    ASSERT_EQ(tiles.size(), 4u) << "a drag one tile along both axes lays 2 x 2 tiles; laid " << laid;
    // The map orders its keys by x and then y, so the first tile has the lowest x but not surely
    // the lowest y. That is why the loop checks a lower bound for y and none for x.
    const std::array<int, 2> corner = tiles.begin()->first;
    for (const auto& [tile, count] : tiles) {
        EXPECT_EQ(count, 4) << "whole tiles: " << laid;
        EXPECT_TRUE(tile[0] - corner[0] <= 1 && tile[1] - corner[1] <= 1 && tile[1] >= corner[1]) << laid;
    }
    // Four tiles at 10 each leave the household 40 poorer.
    EXPECT_EQ(wrn::sim::funds(lot.simulatorGlobals), kHouseholdFunds - 4 * kSampleTilePrice);
}

} // namespace
} // namespace app
