/*
 * Drives the game through building, showing, refreshing and relighting a neighborhood, and checks
 * what reaches the recording renderer, the log, the music seams and the game's state. A test calls
 * the build task itself, hands a filled Game::Built to showNeighborhood, or puts its own function
 * in hoodBuilder and lets the game start the build. Results of started builds come back through
 * futures that a later frame takes, so those tests run frames before they check. Output is
 * captured around the step under test, so a matched log line belongs to that step. Tests that loop
 * over cases reset the game before the next one is made.
 */
#include "app/neighborhood/neighborhood_life.h"

#include "../menu/menu_fixture.h"
#include "app/neighborhood/neighborhood_build.h"
#include "app/neighborhood/neighborhood_camera.h"
#include "scene/assets/assets.h"
#include "support/sample_install.h"
#include "support/sample_lot_scene.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace app::gametest {
namespace {

// A shown neighborhood of two flat lot boxes, lot 1 west of lot 2, with the menu behind it.
class HoodLifeTest : public MenuTest {
protected:
    // The fields not set here keep their defaults, so a test that needs a night state, an
    // identity, beacons or terrain adds them to the returned value before showing it.
    static Game::Built twoLots() {
        Game::Built built;
        built.statistics.lotCount = 2;
        wrn::scene::LotFootprint west;
        west.lotId = 1;
        west.toX = 10;
        west.toY = 10;
        // Copied after the west box is filled, so both share the same y range; the x ranges end at
        // 10 and start at 20, which leaves a gap of 10 between the lots.
        wrn::scene::LotFootprint east = west;
        east.lotId = 2;
        east.fromX = 20;
        east.toX = 30;
        built.statistics.lotFootprints = {west, east};
        return built;
    }

    // Makes the game only if the test hasn't done so, which keeps the seams, identities and
    // builder a test has already set on it. The returned reference is good until game.reset().
    Game& shown(Game::Built built = twoLots()) {
        if (!game) makeGame();
        GameTestAccess::showNeighborhood(*game, std::move(built));
        return *game;
    }

    // Frames until the test's condition holds, within a minute.
    template <class Done> bool framesUntil(Done done) {
        // The limit is taken from the real clock because this loop doesn't move scripted.now. The
        // condition is tested before the first frame, so one that already holds runs no frame at
        // all.
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::minutes(1)) return false;
            GameTestAccess::frame(*game);
            // Gives a build on another thread a chance to finish between two frames.
            std::this_thread::yield();
        }
        return true;
    }
};

TEST_F(HoodLifeTest, theTaskBuildsTheSampleNeighborhoodAndTheGameShowsIt) {
    const wrn::test::DrawnSample drawn;
    const wrn::test::SampleInstall& sample = drawn.sample;
    Game::BuildInputs inputs;
    // Deferred, so the assets are made by the first caller that waits on the shared future, on
    // that caller's thread. The lambda refers to the sample, which must therefore outlive the
    // build.
    inputs.assets = std::async(std::launch::deferred, [&] {
                        return std::make_shared<wrn::scene::Assets>(sample.install());
                    }).share();
    inputs.install = sample.install();
    inputs.folder = sample.neighborhoodFolder();
    inputs.saveFolder = sample.save();
    inputs.seed = 1;
    inputs.poolStyleSea = true;
    inputs.renderer = &renderer;
    testing::internal::CaptureStderr();
    // Called directly, so the whole build runs on the test's thread and its warnings fall inside
    // the capture.
    Game::Built built = buildNeighborhoodTask(inputs);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(built.statistics.lotCount, 2u);
    EXPECT_FALSE(built.drift) << "the sample's effects have no camera drift";
    EXPECT_TRUE(wrn::test::hasLogLine(
        err, "warning", "the neighborhood camera won't drift: the effects file has no usable nhoodcam effect"))
        << err;
    EXPECT_EQ(built.statistics.lotFootprints.size(), 2u);
    // The expected camera is worked out from the same install and the statistics of this very
    // build, so the test holds whatever size the sample terrain has.
    Orbit expected;
    neighborhoodCamera(expected, sample.install(), built.statistics);
    EXPECT_EQ(built.camera.focus, expected.focus);
    EXPECT_EQ(built.camera.distance, expected.distance);
    EXPECT_EQ(built.camera.yaw, expected.yaw);
    EXPECT_TRUE(built.poolStyleSea);
    EXPECT_FALSE(built.poolStylePonds);
    EXPECT_EQ(built.identity, neighborhoodId(sample.neighborhoodFolder()));
    EXPECT_TRUE(built.prepared) << "prepared for the renderer on the build's thread";
    ASSERT_TRUE(built.freeCameraConfig) << "the install's free camera";
    EXPECT_EQ(built.freeCameraConfig->name, "CameraManNH");
    EXPECT_TRUE(built.scene.paintedTerrain);
    ASSERT_TRUE(built.effects);

    // This refers into built, so the expected line has to be put together before built is moved
    // into the game below.
    const wrn::scene::NeighborhoodSceneStats& s = built.statistics;
    const std::string line = fmt::format(
        "neighborhood {} x {} tiles, 2 lots, {} plants, {} decorations, {} of {} lot imposter objects, built in 2.5 s",
        s.terrainSize[0], s.terrainSize[1], s.plantsPlaced, s.decorationsPlaced, s.imposterObjectsPlaced,
        s.imposterObjectsListed);
    // Copied out for the same reason: after the move, built no longer has to hold its light.
    const std::array<float, 3> dayLight = built.times.day.environment;
    makeGame();
    // The clock counts nanoseconds, so this value gives the "built in 2.5 s" at the end of the
    // expected line.
    scripted.now = 2'500'000'000; // the build started at 0
    // Drops what making the game recorded, so an "upload" found below comes from showing the
    // neighborhood.
    renderer.calls.clear();
    testing::internal::CaptureStdout();
    GameTestAccess::showNeighborhood(*game, std::move(built));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", line)) << out;
    EXPECT_NE(std::find(renderer.calls.begin(), renderer.calls.end(), "upload"), renderer.calls.end());
    // back() on an empty vector is undefined, so the test stops here if no imposter light was set.
    ASSERT_FALSE(renderer.imposterLights.empty());
    EXPECT_EQ(renderer.imposterLights.back(), dayLight);
    EXPECT_EQ(renderer.clearColor, (std::array<float, 3>{0, 0, 0}));
    EXPECT_FALSE(screen().visible(menu()));
    EXPECT_FALSE(screen().visible(preview()));
    EXPECT_TRUE(GameTestAccess::hoodShown(*game));
    EXPECT_EQ(GameTestAccess::orbit(*game).distance, expected.distance) << "the build's camera is the game's";
}

// The exception travels in the build's future: the frame that takes the result meets it, logs its
// text and leaves the menu visible with no neighborhood shown.
TEST_F(HoodLifeTest, aTaskThatThrowsIsLoggedAndTheMenuStays) {
    addHoods(1);
    Game& made = makeGame();
    GameTestAccess::hoodBuilder(made) = [](const Game::BuildInputs&) -> Game::Built { throw std::runtime_error("x"); };
    GameTestAccess::chosenNeighborhood(made) = 0;
    GameTestAccess::openNeighborhood(made);
    // wait() blocks until the build has ended but doesn't rethrow, so the error is still there for
    // the captured frame to report.
    GameTestAccess::hoodBuild(made).wait();
    testing::internal::CaptureStderr();
    GameTestAccess::frame(made);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(wrn::test::hasLogLine(errors, "error", "couldn't load the neighborhood: x")) << errors;
    EXPECT_FALSE(GameTestAccess::hoodShown(made));
    EXPECT_TRUE(screen().visible(menu()));
}

// Each row starts with current 1 and previous 9. Identity 0x00020005 has the low 16 bits 5, which
// differ from 1, so 5 becomes current and 1 moves to previous. 0x00070001 has the low bits 1,
// equal to the current ones, so the 9 is kept although the high bits are new.
TEST_F(HoodLifeTest, aNewIdentityMovesTheCurrentOneToPreviousOnlyWhenItsLowBitsDiffer) {
    const struct {
        std::optional<std::uint32_t> identity;
        std::uint16_t current;
        std::uint16_t previous;
    } rows[] = {
        {0x0002'0005, 5, 1},  // low bits differ
        {0x0007'0001, 1, 9},  // equal low bits: nothing changes
        {std::nullopt, 1, 9}, // none
    };
    for (const auto& row : rows) {
        // The game is made before shown(), because the two identities have to be in place when the
        // neighborhood arrives.
        makeGame();
        GameTestAccess::hoodIdentity(*game) = 1;
        GameTestAccess::previousHoodIdentity(*game) = 9;
        Game::Built built = twoLots();
        built.identity = row.identity;
        shown(std::move(built));
        EXPECT_EQ(GameTestAccess::hoodIdentity(*game), row.current);
        EXPECT_EQ(GameTestAccess::previousHoodIdentity(*game), row.previous);
        game.reset();
    }
}

// Both settings of the picture path are tried, so the silence is shown to come from the absent
// audio system and not from a picture being taken.
TEST_F(HoodLifeTest, withoutAnAudioSystemNoMusicChanges) {
    for (const bool shot : {false, true}) {
        options.picturePath = shot ? "hood.png" : "";
        makeGame();
        std::vector<std::string> music;
        GameTestAccess::seams(*game).fadeOutMusic = [&](const std::string& name, double ms) {
            music.push_back(fmt::format("fade {} {}", name, ms));
        };
        GameTestAccess::seams(*game).startMusic = [&](const std::string& name) { music.push_back("start " + name); };
        shown();
        EXPECT_TRUE(music.empty());
        // The seams hold a reference to music, so the game goes before that vector does.
        game.reset();
    }
}

class HoodMusicTest : public HoodLifeTest {
protected:
    // SetUp runs before the test body makes its game, so the audio is ready by then; the test
    // confirms it with hasAudio().
    void SetUp() override { playToDisk(); }
    void TearDown() override { stopPlayingToDisk(); }
};

// A picture path that isn't empty keeps the music as it was. Without one, the order counts too:
// the splash fade of 6000 ms is noted before the neighborhood's music starts.
TEST_F(HoodMusicTest, theSplashFadesAndTheNeighborhoodsMusicStartsUnlessAPictureIsTaken) {
    for (const bool shot : {false, true}) {
        options.picturePath = shot ? "hood.png" : "";
        makeGame();
        ASSERT_TRUE(game->hasAudio());
        std::vector<std::string> music;
        GameTestAccess::seams(*game).fadeOutMusic = [&](const std::string& name, double ms) {
            music.push_back(fmt::format("fade {} {}", name, ms));
        };
        GameTestAccess::seams(*game).startMusic = [&](const std::string& name) { music.push_back("start " + name); };
        shown();
        const std::vector<std::string> expected =
            shot ? std::vector<std::string>{} : std::vector<std::string>{"fade splash 6000", "start nhood"};
        EXPECT_EQ(music, expected);
        game.reset();
    }
}

// A builder that notes the water of every build and holds each until the test lets it go.
struct HeldBuilder {
    // Guards water, which builds add to while the test's thread asks for the count.
    std::mutex mutex;
    std::vector<std::pair<bool, bool>> water;
    std::promise<void> release;
    // Shared, so one set_value lets go the waiting build and lets later ones pass straight
    // through. It is initialised from release and must stay declared after it.
    std::shared_future<void> released = release.get_future().share();

    // The returned function keeps a pointer to this object, so its builds have to end before the
    // object does.
    Game::NeighborhoodBuilder builder() {
        return [this](const Game::BuildInputs& inputs) {
            {
                // The lock ends with this block, before the wait; held any longer, it would block
                // builds() until the release.
                const std::lock_guard lock(mutex);
                water.emplace_back(inputs.poolStyleSea, inputs.poolStylePonds);
            }
            released.wait();
            Game::Built built;
            built.poolStyleSea = inputs.poolStyleSea;
            built.poolStylePonds = inputs.poolStylePonds;
            // The result says day but has a night state, and it carries no lots or identity. After
            // a refresh the test can therefore tell what the game kept from what the build
            // brought.
            built.times.nightFlag = false;
            built.times.night.emplace();
            return built;
        };
    }
    std::size_t builds() {
        const std::lock_guard lock(mutex);
        return water.size();
    }
};

// Tries a refresh in three states: nothing shown, a build under way, and another refresh under
// way.
TEST_F(HoodLifeTest, refreshingDoesNothingWhileABuildRunsOrNothingIsShown) {
    Game& made = makeGame();
    HeldBuilder held;
    // Let go in advance, so a build started by mistake would finish and not hang the test.
    held.release.set_value();
    GameTestAccess::hoodBuilder(made) = held.builder();
    GameTestAccess::refreshNeighborhood(made);
    EXPECT_FALSE(GameTestAccess::hoodRefresh(made).valid()) << "nothing shown";

    shown();
    std::promise<Game::Built> building;
    // A future whose promise has no value yet is valid but not ready, which looks to the game like
    // a running build.
    GameTestAccess::hoodBuild(made) = building.get_future();
    GameTestAccess::refreshNeighborhood(made);
    EXPECT_FALSE(GameTestAccess::hoodRefresh(made).valid()) << "a build runs";
    building.set_value({});
    GameTestAccess::hoodBuild(made) = {};

    std::promise<Game::Built> refreshing;
    GameTestAccess::hoodRefresh(made) = refreshing.get_future();
    GameTestAccess::refreshNeighborhood(made);
    refreshing.set_value({});
    // valid() says nothing here, since the test put that future in itself; the count shows instead
    // that none of the three calls ran the builder.
    EXPECT_EQ(held.builds(), 0u) << "a refresh runs";
}

// The first change starts a build with {sea, no ponds}, which is held. The second comes during it
// and starts nothing at once; when the first result is in, one more build runs with {sea, ponds}.
// Night, identity, screen content and camera must come through both.
TEST_F(HoodLifeTest, twoWaterChangesDuringARefreshEndWithTheFinalWaterAndKeepTheShownState) {
    Game& made = makeGame();
    GameTestAccess::hoodFolder(made) = install.save() / "Neighborhoods" / "N001";
    Game::Built first = twoLots();
    first.times.night.emplace();
    first.times.nightFlag = true; // the player chose the night
    first.identity = 0x42;
    first.uiContent.livedInLots = {1};
    shown(std::move(first));
    GameTestAccess::orbit(made).distance = 77;
    HeldBuilder held;
    GameTestAccess::hoodBuilder(made) = held.builder();

    GameTestAccess::poolStyleSea(made) = 1;
    GameTestAccess::applySeaWater(made);
    // Without this wait the second change could come before the first build has noted its water,
    // and the expected list of two entries wouldn't be certain.
    ASSERT_TRUE(wrn::test::waitUntil([&] { return held.builds() == 1; }));
    GameTestAccess::poolStylePonds(made) = 1;
    GameTestAccess::applySeaWater(made); // waits for the first refresh: the build list below has no third entry
    held.release.set_value();

    testing::internal::CaptureStdout();
    // Both flags are true only in the second build's result, so the loop runs on past the first
    // refresh.
    EXPECT_TRUE(framesUntil([&] { return GameTestAccess::shownWater(made) == std::pair{true, true}; }));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(held.water, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", "neighborhood: built again for the new Water")) << out;
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "neighborhood: night")) << "the night survives\n" << out;
    const Game::Built& now = GameTestAccess::built(made);
    EXPECT_TRUE(now.times.nightFlag);
    EXPECT_EQ(now.identity, 0x42u);
    EXPECT_EQ(GameTestAccess::hoodUi(made).livedInLots, std::vector<std::uint32_t>{1}) << "the screen's content stays";
    // The held builder returns no lots, so zero shows that the two from twoLots() were replaced.
    EXPECT_EQ(now.statistics.lotFootprints.size(), 0u) << "the rebuilt statistics";
    EXPECT_EQ(GameTestAccess::orbit(made).distance, 77) << "the camera stays";
}

// The folder changes after the refresh has started. A frame still takes the finished result, which
// empties the future, but the old two lots and the old water stay shown.
TEST_F(HoodLifeTest, aRefreshForAnotherFolderIsDropped) {
    Game& made = makeGame();
    GameTestAccess::hoodFolder(made) = "N001";
    shown();
    HeldBuilder held;
    held.release.set_value();
    GameTestAccess::hoodBuilder(made) = held.builder();
    GameTestAccess::poolStyleSea(made) = 1;
    GameTestAccess::applySeaWater(made);
    GameTestAccess::hoodFolder(made) = "N002";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(framesUntil([&] { return !GameTestAccess::hoodRefresh(made).valid(); }));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("built again"), std::string::npos);
    EXPECT_EQ(GameTestAccess::built(made).statistics.lotFootprints.size(), 2u);
    EXPECT_EQ(GameTestAccess::shownWater(made), (std::pair{false, false}));
}

// twoLots() has no night state. The records are cleared after showing, so the empty lists and
// empty output speak for the key alone.
TEST_F(HoodLifeTest, theNightKeyDoesNothingWithoutANightState) {
    Game& made = shown();
    renderer.calls.clear();
    renderer.imposterLights.clear();
    testing::internal::CaptureStdout();
    GameTestAccess::toggleNight(made);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_TRUE(renderer.imposterLights.empty());
}

// The scene gets a night, sky faces and a terrain with a sea, so that each kind of light has
// something to act on.
TEST_F(HoodLifeTest, theNightKeySwitchesTheLightOfTheTerrainSeaObjectsImpostersAndSky) {
    Game::Built built = twoLots();
    built.times.day.environment = {1, 1, 1};
    NeighborhoodTime& night = built.times.night.emplace();
    night.environment = {0.2f, 0.2f, 0.4f};
    night.skyFaces.resize(6);
    wrn::scene::PaintedTerrain& terrain = built.scene.paintedTerrain.emplace();
    terrain.width = 2;
    terrain.height = 2;
    terrain.heights.assign(4, 0);
    // One upward normal of three floats for each of the 2 x 2 points, matching the four heights.
    terrain.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    terrain.hasSea = true;
    Game& made = shown(std::move(built));
    renderer.calls.clear();
    renderer.imposterLights.clear();

    testing::internal::CaptureStdout();
    GameTestAccess::toggleNight(made);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "neighborhood: night")) << out;
    // The whole list is compared, so an added upload or a changed order fails as well.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"setTerrainLightMap", "setSeaLight", "setObjectLighting",
                                                        "setNeighborhoodSky"}));
    EXPECT_EQ(renderer.imposterLights, (std::vector<std::array<float, 3>>{{0.2f, 0.2f, 0.4f}}));
    EXPECT_EQ(GameTestAccess::built(made).scene.paintedTerrain->seaLight, renderer.seaLight) << "kept in the scene";

    testing::internal::CaptureStdout();
    // The second press goes back to the day's light, which is read with back() because the night's
    // entry stays in the list.
    GameTestAccess::toggleNight(made);
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "neighborhood: day")) << out;
    EXPECT_EQ(renderer.imposterLights.back(), (std::array<float, 3>{1, 1, 1}));
}

// With the camera looking along z, the cross product with the up axis has length zero, and
// normalising it would put NaN in the transforms. Finite values in instances 3 and 5 show that
// this case is handled.
TEST_F(HoodLifeTest, beaconsArePlacedOncePerPartEvenUnderACameraLookingStraightDown) {
    Game::Built built = twoLots();
    built.beacons.blocks.resize(1);
    built.beacons.parts = {{.instance = 3}, {.instance = 5}};
    Game& made = shown(std::move(built));
    Orbit& orbit = GameTestAccess::orbit(made);
    orbit.pitch = 1.5707964f; // straight down: forward x (0, 0, 1) vanishes
    orbit.config.reset();
    renderer.places.clear();
    // Gives the renderer enough instances for the highest index used, 5.
    wrn::test::fillInstances(renderer, 6);
    GameTestAccess::placeBeacons(made, scripted.now + 1'000'000'000);
    EXPECT_EQ(renderer.places, (std::vector<std::size_t>{3, 5}));
    for (const std::size_t instance : {3u, 5u}) {
        ASSERT_LT(instance, renderer.instances.size());
        for (const float value : renderer.instances[instance].transform.m)
            EXPECT_TRUE(std::isfinite(value));
    }
}

// twoLots() brings no beacon parts, so there is no instance to place.
TEST_F(HoodLifeTest, noBeaconsAreSetWithoutLotEntries) {
    Game& made = shown();
    renderer.places.clear();
    GameTestAccess::placeBeacons(made, scripted.now);
    EXPECT_TRUE(renderer.places.empty());
}

} // namespace
} // namespace app::gametest
