#include "../game/game_fixture.h"

#include "app/lot_ui/lot_ui.h"
#include "support/fake_lot_task_services.h"
#include "support/lot_ui_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numbers>

namespace app::gametest {
namespace {

// A game with the lot screens' scripts, showing a neighborhood; the test builds its lot, the services load no
// simulation.
class ShowLotTest : public GameTest {
protected:
    ShowLotTest() {
        writeMenuAndLotUi();
        makeGame();
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::hoodShown(*game) = true;
        GameTestAccess::orbit(*game).focus = {1, 2, 3};
        lot.scene.images.resize(13);
        lot.scene.lotSize = {40, 30};
        lot.imageKeys = {"a", "", "b", "a", "c"};
        lot.firstLotImage = 10;
        lot.lightingState = "no such state";
        lot.placement = wrn::scene::Transform::at(100, 50, 0, std::numbers::pi_v<float> / 2);
        lot.orbit.focus = {110, 60, 2};
        lot.orbit.yaw = 0.25f;
        lot.prepared = std::make_unique<wrn::test::StubPrepared>();
    }

    // Shows the lot and returns what it logged.
    std::string show() {
        testing::internal::CaptureStdout();
        GameTestAccess::showLot(*game, std::move(lot));
        return testing::internal::GetCapturedStdout();
    }

    LotBuilt lot;
};

TEST_F(ShowLotTest, movesTheLotIntoTheGameAndSwitchesToLotMode) {
    const std::string out = show();
    EXPECT_TRUE(GameTestAccess::lotShown(*game));
    EXPECT_TRUE(GameTestAccess::lotJustShown(*game));
    EXPECT_NE(out.find("info: lot 0 shown after "), std::string::npos) << out;
    EXPECT_EQ(std::count(renderer.calls.begin(), renderer.calls.end(), "swap"), 1);
    EXPECT_FALSE(GameTestAccess::releasedPrepared(*game)) << "the scene handed back is kept for leaving, not freed";
    EXPECT_TRUE(GameTestAccess::built(*game).prepared) << "the stub hands the prepared scene back";
    EXPECT_EQ(GameTestAccess::lotScene(*game).images.size(), 13u);
    EXPECT_EQ(GameTestAccess::lotPicker(*game).boxes.size(), GameTestAccess::lotScene(*game).instances.size());
    ASSERT_FALSE(renderer.imposterLights.empty());
    EXPECT_EQ(renderer.imposterLights.back(), (std::array<float, 3>{1, 1, 1})) << "white without the state";
    EXPECT_FALSE(GameTestAccess::hasLotDaylight(*game)) << "no light inputs, no daylight";
}

// Another lot may bring other models under the same names, and without a live lot no object stands on the terrain.
TEST_F(ShowLotTest, forgetsThePostJointAnswersOfTheLastLotAndListsNoTerrainObjectsWithoutLife) {
    GameTestAccess::postTransModels(*game)["column_a"] = true;
    show();
    EXPECT_TRUE(GameTestAccess::postTransModels(*game).empty());
    EXPECT_TRUE(GameTestAccess::terrainObjects(*game, 5, 3, 0).empty());
}

TEST_F(ShowLotTest, keysTheLotsImagesFirstOneWinsAndThosePastTheSceneAreLeftOut) {
    show();
    const std::map<std::string, std::uint64_t> expected = {{"a", 10}, {"b", 12}};
    EXPECT_EQ(GameTestAccess::sharedImages(*game), expected);
}

TEST_F(ShowLotTest, theOrbitIsTheLotsEasedAndTheNeighborhoodsIsKept) {
    options.smoothFollow = true;
    show();
    const Orbit& orbit = GameTestAccess::orbit(*game);
    ASSERT_TRUE(GameTestAccess::hoodOrbit(*game));
    EXPECT_EQ(GameTestAccess::hoodOrbit(*game)->focus, (Orbit::Point{1, 2, 3}));
    EXPECT_EQ(orbit.focus, (Orbit::Point{110, 60, 2}));
    ASSERT_TRUE(orbit.goal);
    EXPECT_EQ(*orbit.goal, orbit.focus);
    EXPECT_TRUE(orbit.followTightly);
    EXPECT_FALSE(orbit.constraint) << "without the rig's settings, no constraint";
}

TEST_F(ShowLotTest, theRigsConstraintWidthKeepsTheCameraNearTheLot) {
    wrn::camera::Config rig;
    rig.params["constraintwidth"] = 2;
    rig.params["defaultminchange"] = 0.5f;
    lot.orbit.config = rig;
    lot.orbit.focus = {100 - 100, 50 + 100, 4}; // far outside the lot
    lot.savedView = wrn::savedcamera::ViewState{};
    show();
    const Orbit& orbit = GameTestAccess::orbit(*game);
    ASSERT_TRUE(orbit.constraint);
    EXPECT_FLOAT_EQ(orbit.defaultMinChange, 0.5f) << "eased like the rig";
    // Lot (x, y) is world (100 - y, 50 + x): the point, at lot (100, 100), comes back to the corner (38, 28).
    EXPECT_NEAR(orbit.focus[0], 100 - 28, 1e-3f);
    EXPECT_NEAR(orbit.focus[1], 50 + 38, 1e-3f);
    EXPECT_FLOAT_EQ(orbit.focus[2], 4);
    EXPECT_EQ(*orbit.goal, orbit.focus);
}

TEST_F(ShowLotTest, aLotWithoutWidthGetsNoConstraint) {
    wrn::camera::Config rig;
    rig.params["constraintwidth"] = 2;
    lot.orbit.config = rig;
    lot.scene.lotSize = {0, 30};
    show();
    EXPECT_FALSE(GameTestAccess::orbit(*game).constraint);
}

// "--bin audiooptions" opens the lot on the audio page, once the sound index is read (the page lists its
// stations); without an audio system nothing is waited for and the page still opens.
TEST_F(ShowLotTest, audioOptionsWaitForTheSoundIndexAndOpenTheAudioPageInOptionsMode) {
    options.bin = "audiooptions";
    for (const bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "with sound" : "no audio system");
        game.reset();
        ui.reset();
        writeMenuAndLotUi();
        if (sound) recordSound();
        soundRecord.readyAfter = 3;
        soundRecord.updates = 0;
        makeGame();
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::hoodShown(*game) = true;
        if (sound) GameTestAccess::ensureAudio(*game);
        lot = LotBuilt{};
        lot.prepared = std::make_unique<wrn::test::StubPrepared>();
        show();
        const LotUi& lotUi = *GameTestAccess::lotUi(*game);
        EXPECT_EQ(soundRecord.updates, sound ? 3 : 0) << "the index is waited for";
        EXPECT_EQ(lotUi.mode, LotUi::options);
        ASSERT_GE(lotUi.audioOptions.page, 0) << "the page's script is there";
        EXPECT_TRUE(lotUi.audioOptions.isOpen());
    }
}

// Without a live lot the frame poses at the seconds since the lot was shown and the running time grows by at most a
// tenth of a second a frame.
TEST_F(ShowLotTest, aFrameWithoutLifeRunsTheLotsClock) {
    show();
    const std::uint64_t shownAt = scripted.now;
    GameTestAccess::lastFrame(*game) = shownAt;
    renderer.calls.clear();
    GameTestAccess::updateLot(*game, shownAt + 2'000'000'000);
    EXPECT_NEAR(GameTestAccess::lotRunningTime(*game), 0.1, 1e-6);
    EXPECT_NEAR(renderer.time, 0.1f, 1e-6f);
    EXPECT_FALSE(GameTestAccess::hasLotLife(*game)) << "the lot was just shown and the services load nothing";
}

} // namespace
} // namespace app::gametest
