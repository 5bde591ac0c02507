#include "../game/game_program.h"

#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// Three tiles along one of the lot's axes in the east room, under the saved view.
constexpr std::array<int, 2> kWallFrom{860, 470};
constexpr std::array<int, 2> kWallTo{950, 425};

// The wall pieces of the lot's main wall graph on the ground storey.
std::size_t groundWalls(const wrn::content::Lot& lot) {
    if (!lot.wallGraph) return 0;
    return static_cast<std::size_t>(std::count_if(
        lot.wallGraph->walls.begin(), lot.wallGraph->walls.end(), [&lot](const wrn::wallgraph::Wall& wall) {
            const wrn::wallgraph::Point* from = lot.wallGraph->point(wall.from);
            return from && from->level == 0;
        }));
}

TEST_F(MenuGameProgram, aWallDraggedWithTheWallToolIsSavedAndPaidFor) {
    using namespace wrn::test::sample;
    const fs::path lotFile = fs::path("Neighborhoods") / "N001" / "Lots" / "N001_Lot1.package";
    const std::size_t before = groundWalls(wrn::content::loadLot(temp / "sample" / "Save" / lotFile));
    const fs::path saved = save() / lotFile;
    std::vector<std::string> extra{"--lot", "1"};
    const std::vector<std::string> clicks = wallDragClicks(install(), kWallFrom, kWallTo);
    ASSERT_FALSE(clicks.empty());
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "3", "--save-lot"});
    const fs::path shot = temp / "walls.png";
    const wrn::test::ProgramOutput output = playFirst(shot, extra);
    keepForAPerson(shot, "walls.png");
    EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;

    const wrn::content::Lot lot = wrn::content::loadLot(saved);
    EXPECT_EQ(groundWalls(lot), before + 3) << "three wall pieces more on the ground storey";
    EXPECT_EQ(wrn::sim::funds(lot.simulatorGlobals), kHouseholdFunds - 3 * kWallToolPrice);
}

} // namespace
} // namespace app
