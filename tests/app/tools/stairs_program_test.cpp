#include "../game/game_program.h"

#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// Over the upper floor's last tile before the stairwell, by its edge, once the view is a storey up: the route point
// (7.86, 5.63) on storey 1.
constexpr std::array<int, 2> kUpperFloorEdge{626, 290};

// The sample with its middle walls open beside the upper floor's east edge, where a staircase may go down.
class StairwellProgram : public MenuGameProgram {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--open-stairwell"}; }
};

struct SavedPiece {
    float x = 0;
    float y = 0;
    int level = 0;
};

// The saved lot's pieces of the catalog staircase, by GUID.
std::map<std::uint32_t, std::vector<SavedPiece>> savedPieces(const wrn::content::Lot& lot) {
    using namespace wrn::test::sample;
    std::map<std::uint32_t, std::vector<SavedPiece>> pieces;
    for (const wrn::content::LotObject& object : lot.objects) {
        const std::uint32_t guid = object.type ? object.type->guid : 0;
        if (guid == kStairLandingGuid || guid == kStairPlaceholderGuid || guid == kStairStepGuid)
            pieces[guid].push_back(
                {object.saved.floats[4], object.saved.floats[5], static_cast<int>(object.saved.valueA)});
    }
    return pieces;
}

TEST_F(StairwellProgram, aStaircaseBuiltDownFromTheUpperFloorStandsInTheRoomBelowAndIsSavedAndPaidForByItsSteps) {
    using namespace wrn::test::sample;
    std::vector<std::string> extra{"--lot", "1"};
    const std::vector<std::string> clicks = stairsClicks(install(), kUpperFloorEdge);
    ASSERT_FALSE(clicks.empty());
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "4", "--save-lot"});
    const fs::path shot = temp / "stairs.png";
    const wrn::test::ProgramOutput output = playFirst(shot, extra);
    keepForAPerson(shot, "stairs.png");
    EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;

    const wrn::content::Lot lot =
        wrn::content::loadLot(save() / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package");
    std::map<std::uint32_t, std::vector<SavedPiece>> pieces = savedPieces(lot);
    std::vector<SavedPiece>& steps = pieces[kStairStepGuid];
    const std::vector<SavedPiece>& landings = pieces[kStairLandingGuid];
    // A storey of 3 is climbed a step of 0.1875 at a time.
    ASSERT_EQ(steps.size(), 16u);
    ASSERT_EQ(landings.size(), 2u);
    EXPECT_EQ(std::min(landings[0].level, landings[1].level), 1) << "a landing at the foot, on the ground storey";
    EXPECT_EQ(std::max(landings[0].level, landings[1].level), 2) << "and one at the top, on the upper floor";
    // The steps run in a straight line from the top down, across the stairwell's opening, one tile apart in four.
    std::sort(steps.begin(), steps.end(),
              [](const SavedPiece& a, const SavedPiece& b) { return a.x + a.y < b.x + b.y; });
    const bool alongX = std::abs(steps.back().x - steps.front().x) > std::abs(steps.back().y - steps.front().y);
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const float along = alongX ? steps[k].x - steps[k - 1].x : steps[k].y - steps[k - 1].y;
        const float across = alongX ? steps[k].y - steps[0].y : steps[k].x - steps[0].x;
        EXPECT_NEAR(std::abs(along), 0.25f, 1e-3f) << k;
        EXPECT_NEAR(across, 0.0f, 1e-3f) << k;
    }
    EXPECT_EQ(wrn::sim::funds(lot.simulatorGlobals),
              kHouseholdFunds - static_cast<std::int32_t>(steps.size()) * kStaircaseStepPrice);
}

} // namespace
} // namespace app
