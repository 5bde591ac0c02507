#include "../game/game_program.h"

#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/route_lot_builder.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// Over the east room's bare ground under the saved view, at the terrain corner (12, 6): no wall, object or lot edge
// keeps it or the corners the brush reaches next, as the raised ground comes up under the pointer, from moving. (The
// lawn's corners all lie at the walls' feet or on the lot's edge.)
constexpr std::array<int, 2> kEastRoomGround{751, 529};
constexpr std::array<int, 2> kAimedCorner{12, 6};
constexpr double kHeldSeconds = 0.5;

// The sample with its ground storey bare, so that the ground in its rooms may move.
class BareGroundProgram : public MenuGameProgram {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--bare-ground"}; }
};

// The ground storey's corner heights (x, y) of a lot.
std::vector<std::vector<float>> groundHeights(const wrn::content::Lot& lot) {
    const wrn::array3d::Array3D& grid = lot.grids.at(wrn::test::RouteLotBuilder::kHeightGrid);
    std::vector<std::vector<float>> heights(grid.sizeX, std::vector<float>(grid.sizeY));
    for (int x = 0; x < static_cast<int>(grid.sizeX); ++x)
        for (int y = 0; y < static_cast<int>(grid.sizeY); ++y)
            heights[x][y] = grid.f32(0, x, y, 0);
    return heights;
}

TEST_F(BareGroundProgram, theRaiseBrushHeldOnBareGroundLiftsTheGroundThereAndIsPaidForByTheHeightRaised) {
    using namespace wrn::test::sample;
    const fs::path lotFile = save() / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
    std::vector<std::string> extra{"--lot", "1"};
    const std::vector<std::string> clicks = sculptHoldClicks(install(), kEastRoomGround, kHeldSeconds);
    ASSERT_FALSE(clicks.empty());
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "3", "--save-lot"});
    const fs::path shot = temp / "raised.png";
    const wrn::test::ProgramOutput output = playFirst(shot, extra);
    keepForAPerson(shot, "raised.png");
    EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;

    const wrn::content::Lot before =
        wrn::content::loadLot(temp / "sample" / "Save" / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package");
    const wrn::content::Lot lot = wrn::content::loadLot(lotFile);
    const std::vector<std::vector<float>> was = groundHeights(before);
    const std::vector<std::vector<float>> now = groundHeights(lot);
    ASSERT_EQ(now.size(), was.size());
    double raised = 0;
    std::string moved;
    for (std::size_t x = 0; x < now.size(); ++x)
        for (std::size_t y = 0; y < now[x].size(); ++y) {
            if (now[x][y] == was[x][y]) continue;
            moved += std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(now[x][y]) + " ";
            EXPECT_GT(now[x][y], was[x][y]) << "a raise brush only lifts: " << moved;
            EXPECT_LE(std::abs(static_cast<int>(x) - kAimedCorner[0]) + std::abs(static_cast<int>(y) - kAimedCorner[1]),
                      2)
                << "around the held point: " << moved;
            raised += now[x][y] - was[x][y];
        }
    EXPECT_GT(now[kAimedCorner[0]][kAimedCorner[1]], was[kAimedCorner[0]][kAimedCorner[1]])
        << "the corner under the pointer rises; moved " << moved;
    const auto cost = static_cast<std::int32_t>(std::ceil(raised * kRaiseBrushPrice));
    EXPECT_GT(cost, 0);
    EXPECT_EQ(wrn::sim::funds(lot.simulatorGlobals), kHouseholdFunds - cost) << "raised " << raised << ": " << moved;
}

} // namespace
} // namespace app
