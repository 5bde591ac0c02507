/*
 * Checks how the daylight relights a lot, with and without a live lot behind it. The fixture
 * lights the sample's scene for "day" and holds that one base twice: plain for building a daylight
 * directly, and wrapped for the factory that has to unwrap it. Each relighting test then runs one
 * update, which starts a relight, and one settle, which finishes it and answers the relit
 * instances. Scene, assets and renderer are shared between the two calls, so the order update,
 * then settle, matters.
 */
#include "app/viewer/viewer_lot_light.h"

#include "app/lot_light/light_lot.h"
#include "app/viewer/viewer_lot_life.h"
#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/live_lot_fixture.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace app {
namespace {

namespace test = wrn::test;

// The sample's live lot behind the viewer's seam, its scene lit for the day.
class ViewerLotLight : public testing::Test {
protected:
    // The fatal assertion stops a test before its body when there is no base, so the bodies use it
    // unchecked.
    void SetUp() override {
        const wrn::content::Lot lot = wrn::content::loadLot(live.sample().lotPackage());
        base = lightLot(*live.assets, live.scene, lot, live.sample().lotPackage(), "day", true);
        ASSERT_NE(base, nullptr);
        lit = std::make_shared<LitLotBase>(base);
    }

    test::LiveLotFixture live;
    std::shared_ptr<LotLightBase> base;
    std::shared_ptr<const ViewerLightBase> lit;
    test::StubRenderer renderer;
};

TEST_F(ViewerLotLight, makesTheDaylightOnlyOfABaseItsServicesLit) {
    EXPECT_NE(makeViewerDaylight(lit, "day", {1, 1, 1}, wrn::scene::Transform{}), nullptr);
    // A plain ViewerLightBase carries no lot base to work on, so the factory answers null for it
    // just as it does for a null pointer.
    EXPECT_EQ(makeViewerDaylight(std::make_shared<ViewerLightBase>(), "day", {1, 1, 1}, wrn::scene::Transform{}),
              nullptr);
    EXPECT_EQ(makeViewerDaylight(nullptr, "day", {1, 1, 1}, wrn::scene::Transform{}), nullptr);
}

TEST_F(ViewerLotLight, relightsTheLiveLotAndSettlesWithItsRelitInstancesOnceEachInOrder) {
    // The live lot is moved out of the fixture, so from here on it is reached through viewed.
    LiveViewerLotLife viewed(std::move(live.life), live.sample().lotPackage());
    ViewerLotDaylight daylight(base, "day", {1, 1, 1}, wrn::scene::Transform{});
    std::vector<std::int16_t> globals(viewed.globals().begin(), viewed.globals().end());
    // The globals are copied first, so the changed time of day reaches the daylight without being
    // written into the live lot.
    globals[wrn::sim::global::kTimeOfDay] = 2;
    daylight.update(0.1, globals, *live.assets, live.scene, renderer, &viewed);
    EXPECT_EQ(daylight.daylight().stateName, "night");
    // Lamps read from the live lot: its lamps are on.
    ASSERT_FALSE(daylight.daylight().lampLevels.empty());
    EXPECT_GT(daylight.daylight().lampLevels.front().second, 0);
    // Left over from the frame, then the put's relighting of every object.
    viewed.life().relitInstances = {9, 3, 9, 4};
    // The list set above holds 9 twice and out of order; the answer must hold 3, 4 and 9 once
    // each, ascending, which binary_search below relies on.
    const std::vector<std::size_t> relit = daylight.settle(live.scene, renderer, &viewed);
    EXPECT_TRUE(std::is_sorted(relit.begin(), relit.end()));
    EXPECT_EQ(std::adjacent_find(relit.begin(), relit.end()), relit.end());
    for (const std::size_t instance : {3u, 4u, 9u})
        EXPECT_TRUE(std::binary_search(relit.begin(), relit.end(), instance)) << instance;
    // More than the three listed by hand, so the relight added instances of its own.
    EXPECT_GT(relit.size(), 3u);
    EXPECT_TRUE(viewed.life().relitInstances.empty());
    EXPECT_EQ(daylight.daylight().fade, 1);
    EXPECT_FALSE(daylight.daylight().relight.running());
}

TEST_F(ViewerLotLight, withoutALiveLotRelightsWithEveryLampDarkAndAnswersNothingRelit) {
    ViewerLotDaylight daylight(base, "day", {1, 1, 1}, wrn::scene::Transform{});
    daylight.update(0.1, {}, *live.assets, live.scene, renderer, nullptr);
    // The base is already lit for "day", yet the first update must still start a relight.
    ASSERT_TRUE(daylight.daylight().relight.running());
    ASSERT_FALSE(daylight.daylight().lampLevels.empty());
    for (const auto& [id, level] : daylight.daylight().lampLevels)
        EXPECT_EQ(level, 0) << id;
    EXPECT_TRUE(daylight.settle(live.scene, renderer, nullptr).empty());
    EXPECT_EQ(daylight.daylight().stateName, "day");
    EXPECT_EQ(daylight.daylight().fade, 1);
}

} // namespace
} // namespace app
