// Buying and building on the played lot: each waits for the capability it needs and says which issue builds it.
#include "play/played_session.h"

#include "app/game/game_program.h"
#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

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
    EXPECT_GT(bought[0], static_cast<float>(kLotSide / 2)) << "in the east room";

    const CatalogFacts& lamp = *std::find_if(std::begin(kCatalog), std::end(kCatalog),
                                             [](const CatalogFacts& f) { return f.guid == kLampGuid; });
    EXPECT_EQ(sim::funds(content::loadLot(lotPackage()).simulatorGlobals), kHouseholdFunds - lamp.price);
    EXPECT_EQ(savedFunds(hoodPackage(), kFamily), kHouseholdFunds - lamp.price);
}

// A wall dragged and a floor tile laid, saved, then undone in a second run.
TEST_F(PlayedSession, aWallAndAFloorTileBuiltAreSavedAndPaidForAndUndoneAgain) {
    GTEST_SKIP() << "waits for t-09 (walls drawn again after a build change, so the drag is seen) and t-08 (the "
                    "floor tool)";
}

} // namespace
} // namespace wrn::play
