// Buying and building on the played lot: what the player bought or built is paid for and saved, and what was undone is
// gone again.
#include "play/played_session.h"

#include "app/game/game_program.h"
#include "content/build/floors.h"
#include "content/catalog/covering_catalog.h"
#include "content/lot/lot_reader.h"
#include "formats/lot/array3d.h"
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/string_map.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"
#include "formats/package/package_image.h"
#include "sim/core/sim_globals.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wrn::play {
namespace {

using app::game_program::buyALampClicks;
using app::game_program::savedLamps;

// Bought in buy mode and paid for, then saved: one lamp more, standing in the middle of a ground-storey tile of
// the east room where the pointer put it down, and the household poorer by the lamp's price in the lot's
// globals and in the neighborhood's family record.
TEST_F(PlayedSession, anObjectBoughtInBuyModeIsSavedOnItsTileAndPaidFor) {
    using namespace test::sample;
    const std::vector<std::array<float, 3>> before = savedLamps(lotPackage());
    const std::optional<std::int32_t> fundsBefore = savedFunds(hoodPackage(), kFamily);
    ASSERT_EQ(fundsBefore, kHouseholdFunds);
    std::vector<std::string> extra{"--play", "0", "--lot", "1"};
    const std::vector<std::string> clicks = buyALampClicks(install());
    ASSERT_FALSE(clicks.empty());
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "3", "--save-lot"});
    const test::ProgramOutput output = play(extra, "bought");

    std::vector<std::array<float, 3>> after = savedLamps(lotPackage());
    ASSERT_EQ(after.size(), before.size() + 1) << output.out;
    for (const std::array<float, 3>& lamp : before)
        after.erase(std::remove(after.begin(), after.end(), lamp), after.end());
    ASSERT_EQ(after.size(), 1u) << "the lot's own lamps stay where they stood";
    const std::array<float, 3>& bought = after.front();
    EXPECT_EQ(bought[0] - std::floor(bought[0]), 0.5f) << bought[0];
    EXPECT_EQ(bought[1] - std::floor(bought[1]), 0.5f) << bought[1];
    EXPECT_EQ(bought[2], 1.0f) << "on the ground storey";
    EXPECT_GT(bought[0], static_cast<float>(kHouseSide / 2)) << "in the east room";

    const CatalogFacts& lamp = *std::find_if(std::begin(kCatalog), std::end(kCatalog),
                                             [](const CatalogFacts& f) { return f.guid == kLampGuid; });
    EXPECT_EQ(sim::funds(content::loadLot(lotPackage()).simulatorGlobals), kHouseholdFunds - lamp.price);
    EXPECT_EQ(savedFunds(hoodPackage(), kFamily), kHouseholdFunds - lamp.price);
}

constexpr std::uint32_t kCornerHeights = 1; // the grid of the tile corners' heights

// The corner heights of every storey, as the lot's grid stores them; none for a lot without the grid.
std::vector<std::uint8_t> cornerHeightsOf(const content::Lot& lot) {
    const auto grid = lot.grids.find(kCornerHeights);
    return grid == lot.grids.end() ? std::vector<std::uint8_t>{} : grid->second.cells;
}

// The records a save writes again from the lot's build model once a build change was kept, even one undone since:
// the wall graphs, the wall layers, the grids, the pattern name maps and the fence posts.
bool isBuildRecord(std::uint32_t type) {
    return type == wallgraph::kClassId || type == walllayer::kClassId || type == array3d::kClassId ||
           type == stringmap::kClassId || type == fencepostlayer::kClassId;
}

// The resources of a saved package whose stored bytes differ from another's, or that only one of them holds, by
// type, group and instance; the build records are compared by what they hold instead.
std::vector<std::string> differingResources(const fs::path& package, const fs::path& other) {
    using Key = std::array<std::uint32_t, 3>;
    const auto byKey = [](const fs::path& path) {
        std::map<Key, std::vector<std::uint8_t>> resources;
        for (dbpf::StoredResource& resource : dbpf::readImage(test::readFile(path)).resources)
            if (!isBuildRecord(resource.key.type))
                resources[{resource.key.type, resource.key.group, resource.key.instance}] = std::move(resource.bytes);
        return resources;
    };
    const std::map<Key, std::vector<std::uint8_t>> ours = byKey(package);
    const std::map<Key, std::vector<std::uint8_t>> theirs = byKey(other);
    std::set<Key> keys;
    for (const auto* resources : {&ours, &theirs})
        for (const auto& [key, bytes] : *resources)
            keys.insert(key);
    std::vector<std::string> differing;
    for (const Key& key : keys) {
        const auto a = ours.find(key);
        const auto b = theirs.find(key);
        if (a == ours.end() || b == theirs.end() || a->second != b->second)
            differing.push_back(fmt::format("{:08X} {:08X} {:08X}", key[0], key[1], key[2]));
    }
    return differing;
}

// The walls of each of the lot's wall graphs as the segments they join, by graph instance.
std::map<std::uint32_t, std::set<std::array<float, 5>>> wallsOf(const content::Lot& lot) {
    std::map<std::uint32_t, std::set<std::array<float, 5>>> walls;
    for (const auto& [instance, graph] : lot.wallGraphs)
        for (const wallgraph::Wall& wall : graph.walls) {
            const wallgraph::Point* from = graph.point(wall.from);
            const wallgraph::Point* to = graph.point(wall.to);
            if (from && to) walls[instance].insert({from->x, from->y, to->x, to->y, static_cast<float>(from->level)});
        }
    return walls;
}

// The floor pattern of every quarter of every storey's tiles, as the saved lot names it.
std::vector<std::string> floorsOf(const content::Lot& lot) {
    std::vector<std::string> floors;
    const array3d::Array3D& grid = lot.grids.at(0);
    for (int level = 0; level < static_cast<int>(grid.levels); ++level)
        for (int x = 0; x < static_cast<int>(grid.sizeX); ++x)
            for (int y = 0; y < static_cast<int>(grid.sizeY); ++y)
                for (int quarter = 0; quarter < 4; ++quarter)
                    floors.push_back(content::floorPatternAt(lot, level, x, y, quarter));
    return floors;
}

// The wall pieces of the lot's main wall graph on the ground storey.
std::size_t groundWalls(const content::Lot& lot) {
    if (!lot.wallGraph) return 0;
    return static_cast<std::size_t>(
        std::count_if(lot.wallGraph->walls.begin(), lot.wallGraph->walls.end(), [&lot](const wallgraph::Wall& wall) {
            const wallgraph::Point* from = lot.wallGraph->point(wall.from);
            return from && from->level == 0;
        }));
}

// The ground storey's tiles whose four quarters all wear the sample tile floor.
std::size_t tiledTiles(const content::Lot& lot) {
    const std::string tile = content::coveringPictureName(test::sample::kTileFloor);
    const array3d::Array3D& floors = lot.grids.at(0);
    std::size_t whole = 0;
    for (int x = 0; x < static_cast<int>(floors.sizeX); ++x)
        for (int y = 0; y < static_cast<int>(floors.sizeY); ++y) {
            int quarters = 0;
            for (int q = 0; q < 4; ++q)
                quarters += content::floorPatternAt(lot, 0, x, y, q) == tile ? 1 : 0;
            whole += quarters == 4 ? 1 : 0;
        }
    return whole;
}

// A wall dragged with the wall tool and a floor laid with the floor tool (the walls' category left for the floors'),
// then, when asked, both undone with build mode's undo button, as a run's arguments after entering the lot; the run
// lasts `seconds`. Empty when a button can't be clicked.
std::vector<std::string> buildClicks(const fs::path& install, bool undo, const std::string& seconds) {
    using namespace app::game_program;
    LotScreens lot(install);
    const std::vector<std::string> wall = toolDragClicks(wallToolPoints(lot), kEastRoomWall[0], kEastRoomWall[1]);
    const std::vector<ClickPoint> floorTool = floorToolPoints(lot);
    const std::optional<ClickPoint> undoButton = buildUndoPoint(lot);
    if (wall.empty() || floorTool.empty() || !undoButton) return {};
    std::vector<std::string> extra{"--play", "0", "--lot", "1"};
    for (const std::vector<std::string>& part :
         {wall, uiClicks(floorTool, 3.0), dragClicks(kEastRoomFloorDrag[0], kEastRoomFloorDrag[1], 4.0)})
        extra.insert(extra.end(), part.begin(), part.end());
    if (undo) {
        const std::vector<std::string> undone = uiClicks({*undoButton, *undoButton}, 6.0);
        extra.insert(extra.end(), undone.begin(), undone.end());
    }
    extra.insert(extra.end(), {"--run", seconds, "--save-lot"});
    return extra;
}

// A wall dragged and a floor laid in build mode, saved: the saved lot's main wall graph holds three wall pieces more
// and its floors the 2 x 2 tiles, and the household paid for both, in the lot's globals and its family record.
TEST_F(PlayedSession, aWallAndAFloorTileBuiltAreSavedAndPaidFor) {
    using namespace test::sample;
    const content::Lot written = content::loadLot(lotPackage());
    const std::vector<std::string> built = buildClicks(install(), false, "6");
    ASSERT_FALSE(built.empty());
    const test::ProgramOutput building = play(built, "built");

    const content::Lot lot = content::loadLot(lotPackage());
    EXPECT_EQ(groundWalls(lot), groundWalls(written) + 3) << building.out;
    EXPECT_EQ(tiledTiles(lot), tiledTiles(written) + 4) << "a drag one tile along both axes lays 2 x 2 tiles";
    const SampleCovering& tile = kCoverings[0];
    ASSERT_EQ(tile.guid, kTileFloor);
    const std::int32_t price = 3 * kWallToolPrice + 4 * tile.cost;
    EXPECT_EQ(sim::funds(lot.simulatorGlobals), kHouseholdFunds - price);
    EXPECT_EQ(savedFunds(hoodPackage(), kFamily), kHouseholdFunds - price);
}

// The same built and undone again with build mode's undo button before the save leave the saved lot as a save of
// the lot in build mode with nothing built, and the household's money as it was. The one place an undone change may
// legitimately leave its mark is the build records, which the save writes again from the build model once a build
// change was kept: the wall graphs go on numbering their points and walls past the undone ones, and the pattern
// maps may keep the undone tile's name. So those compare by what they hold: the same walls in every wall graph, the
// same pattern on every floor quarter and the same corner heights; everything else byte for byte.
TEST_F(PlayedSession, aWallAndAFloorTileBuiltAndUndoneLeaveTheLotAsABuildModeVisitDoes) {
    using namespace test::sample;
    app::game_program::LotScreens screens(install());
    const std::optional<app::game_program::ClickPoint> buildButton = app::game_program::buildButtonPoint(screens);
    const std::vector<std::string> undone = buildClicks(install(), true, "7");
    ASSERT_TRUE(buildButton);
    ASSERT_FALSE(undone.empty());
    std::vector<std::string> buildMode{"--play", "0", "--lot", "1"};
    for (const std::string& argument : app::game_program::uiClicks({*buildButton}))
        buildMode.push_back(argument);
    buildMode.insert(buildMode.end(), {"--run", "1", "--save-lot"});

    // Both runs start on the sample as written: the visit's save is set aside and the sample put back.
    const fs::path fresh = temp / "fresh";
    fs::copy(temp / "sample", fresh, fs::copy_options::recursive);
    play(buildMode, "build_mode");
    const fs::path visited = temp / "visited";
    fs::rename(temp / "sample", visited);
    fs::rename(fresh, temp / "sample");
    const fs::path visitedLot = visited / fs::relative(lotPackage(), temp / "sample");
    const content::Lot before = content::loadLot(visitedLot);

    const test::ProgramOutput undoing = play(undone, "undone");
    const content::Lot after = content::loadLot(lotPackage());
    EXPECT_EQ(savedFunds(hoodPackage(), kFamily), kHouseholdFunds) << "the undo gave the money back";
    EXPECT_EQ(floorsOf(after), floorsOf(before));
    EXPECT_EQ(cornerHeightsOf(after), cornerHeightsOf(before)) << "the ground the floor levelled is back";
    EXPECT_EQ(test::differences(loadedState(install(), lotPackage()), loadedState(visited / "Install", visitedLot)),
              std::vector<std::string>{});
    EXPECT_EQ(differingResources(lotPackage(), visitedLot), std::vector<std::string>{});
    EXPECT_EQ(wallsOf(after), wallsOf(before)) << undoing.out;
}

} // namespace
} // namespace wrn::play
