#include "../game/game_program.h"

#include "content/build/floors.h"
#include "content/catalog/covering_catalog.h"
#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

constexpr std::uint32_t kPlatformsCategory = 0xA200;
constexpr std::uint32_t kPlatformGrid = 20;
// Two lot corners of the east room, a deck's drag from the first to the second over two tiles each way.
constexpr std::array<std::array<int, 2>, 2> kEastRoomDeck{{{880, 400}, {880, 490}}};

// The ground storey's tiles (x, y) wholly on the platform.
std::set<std::array<int, 2>> tilesOf(const wrn::content::Lot& lot, std::int32_t id) {
    std::set<std::array<int, 2>> tiles;
    const wrn::array3d::Array3D& grid = lot.grids.at(kPlatformGrid);
    for (int x = 0; x < static_cast<int>(grid.sizeX); ++x)
        for (int y = 0; y < static_cast<int>(grid.sizeY); ++y) {
            bool whole = true;
            for (std::size_t q = 0; q < 4; ++q)
                whole = whole && static_cast<std::int32_t>(grid.u32(0, x, y, q)) == id;
            if (whole) tiles.insert({x, y});
        }
    return tiles;
}

// Where the deck stands in the picture, from its drag's two window points: x from, x to, y from, y to.
constexpr std::array<std::uint32_t, 4> kDeckInPicture{820, 970, 380, 500};

// How many pixels of the box differ between two pictures by more than a faint shade in some channel.
int changedPixels(const wrn::tga::Pixels& a, const wrn::tga::Pixels& b, const std::array<std::uint32_t, 4>& box) {
    int changed = 0;
    for (std::uint32_t y = box[2]; y < box[3] && y < a.height && y < b.height; ++y)
        for (std::uint32_t x = box[0]; x < box[1] && x < a.width && x < b.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(int{a.rgba[at + c]} - int{b.rgba[at + c]}) > 40) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

TEST_F(MenuGameProgram, aDeckDraggedWithThePlatformToolStandsOnTheLotIsSavedAndPaidFor) {
    using namespace wrn::test::sample;
    // The lot as it stands, for the picture to compare with.
    const fs::path before = temp / "before.png";
    playFirst(before, {"--lot", "1", "--run", "4"});
    LotScreens screens(install());
    std::vector<std::string> clicks =
        toolDragClicks(buildCategoryPoints(screens, kPlatformsCategory), kEastRoomDeck[0], kEastRoomDeck[1]);
    ASSERT_FALSE(clicks.empty());
    // The view steps up to the deck's top as it is built; a storey down at 3 s shows the deck from above.
    const auto down = clickablePoint(screens.screen, screens.screen.find(screens.ui.controlPanel, LotUi::kStoreyDown));
    ASSERT_TRUE(down);
    clicks.insert(clicks.end(), {"--ui-click-at", "3", down->first, down->second});
    std::vector<std::string> extra{"--lot", "1"};
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "4", "--save-lot"});
    const fs::path shot = temp / "deck.png";
    const wrn::test::ProgramOutput output = playFirst(shot, extra);
    keepForAPerson(shot, "deck.png");
    EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;
    EXPECT_EQ(output.out.find("the build tools aren't part of this version yet"), std::string::npos);
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "step", "view: storey 2")) << "the view steps up to the deck's top";

    const wrn::content::Lot lot =
        wrn::content::loadLot(save() / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package");
    const std::set<std::array<int, 2>> tiles = tilesOf(lot, kDeck);
    std::string asked;
    for (const std::string& word : clicks)
        asked += word + " ";
    ASSERT_GE(tiles.size(), 2u) << "the drag covers tiles along both axes; clicks " << asked << "\n" << output.out;
    // A rectangle of whole tiles.
    const std::array<int, 2> low = *tiles.begin();
    const std::array<int, 2> high = *tiles.rbegin();
    EXPECT_EQ(tiles.size(), static_cast<std::size_t>((high[0] - low[0] + 1) * (high[1] - low[1] + 1)));
    EXPECT_EQ(wrn::sim::funds(lot.simulatorGlobals),
              kHouseholdFunds - static_cast<std::int32_t>(tiles.size()) * kDeckPrice);
    // Its top wears the boards on the storey above, and they show.
    const std::string boards = wrn::content::coveringPictureName(kWoodFloor);
    EXPECT_EQ(wrn::content::floorPatternAt(lot, 1, low[0], low[1], 0), boards);
    // The deck and its sides stand where the drag went.
    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    const std::optional<wrn::tga::Pixels> plain = readPicture(before);
    ASSERT_TRUE(picture && plain);
    EXPECT_GT(changedPixels(*picture, *plain, kDeckInPicture), 4000);
}

} // namespace
} // namespace app
