// The free camera in the menu game's neighborhood: switched by Tab and Escape through the game's event handling,
// turned by the mouse, stepped over the neighborhood's ground and within its bounds, and switched back to the orbit.
#include "../game/game_events_fixture.h"
#include "../neighborhood_ui/neighborhood_screen_fixture.h"

#include "support/fake_lot_task_services.h"
#include "support/neighborhood_ui_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace app::gametest {
namespace {

using wrn::platform::Key;

// Builds one zoom level at distance 0 and leaves params empty, so neither the orbit nor the free
// camera gets explicit height limits from here.
wrn::camera::Config cameraWithLevels(const char* name) {
    wrn::camera::Config config;
    config.name = name;
    config.zoomLevels = {{.distance = 0, .fov = 50, .nearClip = 0.5f, .farClip = 1000, .pitch0 = 30, .pitch1 = 60}};
    return config;
}

// A shown neighborhood of 40 x 24 tiles under the game's neighborhood screen, its orbit and free camera set up
// from the game's cameras unless a test leaves them out.
class FreeCameraGameTest : public GameTest {
protected:
    // The menu and neighborhood scripts are written before any game exists. The game itself is
    // made by shown(), so each test first decides whether it has cameras.
    FreeCameraGameTest() { writeMenuAndHoodUi(); }

    // Runs makeGame() on each call, so a test may call it repeatedly. Take orbit and camera
    // references again from the game it returns, because earlier ones belong to the previous
    // setup.
    Game& shown(bool withCameras = true) {
        makeGame();
        Game::Built built;
        // A tile is 10 units wide, so 40 x 24 tiles cover 400 x 240 and the focus at (200, 120) is
        // the middle of the ground.
        built.statistics.terrainSize = {40, 24};
        built.camera.focus = {200, 120, 0};
        built.camera.goal = built.camera.focus;
        built.camera.yaw = 0.7f;
        built.camera.pitch = 0.3f;
        built.camera.distance = 80;
        // Without this both configurations stay unset, and the switch keys then have nothing to
        // switch to.
        if (withCameras) {
            built.camera.config = cameraWithLevels("CameraNH");
            built.freeCameraConfig = cameraWithLevels("CameraManNH");
        }
        GameTestAccess::showNeighborhood(*game, std::move(built));
        return *game;
    }
    // Goes through the game's whole event handling rather than calling the camera, so the tests
    // also cover who gets the key first.
    void key(wrn::platform::Key pressed, bool down = true) {
        wrn::platform::Event event =
            keyEvent(down ? wrn::platform::EventKind::KeyDown : wrn::platform::EventKind::KeyUp, pressed);
        game->handleEvent(event);
    }
    bool rootShown() {
        const NeighborhoodUiProbe probe{GameTestAccess::hoodUi(*game)};
        return GameTestAccess::screen(*game).visible(probe.root());
    }
    // One neighborhood step of a frame that took so long.
    void stepFor(std::uint64_t ns) {
        // The time is counted on from the last frame, which is moved up only after the step.
        // Moving it up before would leave the step no elapsed time. With 0 ns no time passes, yet
        // pending mouse motion is still taken up.
        const std::uint64_t now = GameTestAccess::lastFrame(*game) + ns;
        GameTestAccess::stepNeighborhood(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    std::size_t logged(const std::string& line) {
        // Counts whole lines equal to the text, so a test can tell one cursor call from a repeated
        // one.
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
    }
};

TEST_F(FreeCameraGameTest, tabSwitchesItOnAndBackToTheOrbitExactlyAsItWas) {
    Game& made = shown();
    Orbit& orbit = GameTestAccess::orbit(made);
    // A copy, while orbit stays a reference to the live one. The comparisons after switching back
    // depend on that difference.
    const Orbit before = orbit;
    ASSERT_TRUE(rootShown());

    key(Key::Tab);
    FreeCamera* camera = GameTestAccess::freeCamera(made);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->position, before.camera().eye) << "it starts from the orbit's view";
    EXPECT_FALSE(rootShown()) << "the neighborhood screen is hidden";
    EXPECT_EQ(logged("hide cursor"), 1u);

    // Start and view are copied before W is pressed, since the camera changes in place while it
    // flies.
    const FreeCamera::Point start = camera->position;
    const FreeCamera::Point view = FreeCamera::viewDirection(camera->orientation);
    key(Key::W);
    // Twenty frames of 50 ms make one second. Each stays below the tenth of a second at which a
    // frame is cut off, so all of the time counts.
    for (int k = 1; k <= 20; ++k)
        stepFor(50'000'000);
    // The dot product of the horizontal movement with the starting view: positive means forwards,
    // whatever the yaw of 0.7 makes of the single x and y.
    const float forward = (camera->position[0] - start[0]) * view[0] + (camera->position[1] - start[1]) * view[1];
    EXPECT_GT(forward, 1) << "W moves it the way it looks";
    EXPECT_GE(camera->position[2], 1);
    EXPECT_LE(camera->position[2], 100) << "within its heights over the ground at 0";
    orbit.distance = 5; // nothing steps the orbit meanwhile, but nothing of it is kept either

    key(Key::Tab);
    EXPECT_FALSE(GameTestAccess::freeCamera(made));
    // Compared exactly, not nearly: the distance was set to 5 meanwhile and must read 80 again, so
    // the orbit has to come back from a kept copy and not be worked out from the free camera.
    EXPECT_EQ(orbit.focus, before.focus);
    EXPECT_EQ(orbit.goal, before.goal);
    EXPECT_EQ(orbit.yaw, before.yaw);
    EXPECT_EQ(orbit.yawGoal, before.yawGoal);
    EXPECT_EQ(orbit.pitch, before.pitch);
    EXPECT_EQ(orbit.distance, before.distance);
    EXPECT_EQ(orbit.zoomGoal, before.zoomGoal);
    EXPECT_EQ(orbit.pitchMix, before.pitchMix);
    EXPECT_EQ(orbit.camera().eye, before.camera().eye);
    EXPECT_TRUE(rootShown());
    EXPECT_EQ(logged("show cursor"), 1u);

    key(Key::Tab);
    ASSERT_TRUE(GameTestAccess::freeCamera(made));
    key(Key::Escape);
    EXPECT_FALSE(GameTestAccess::freeCamera(made)) << "Escape switches it off";
    key(Key::Escape);
    EXPECT_FALSE(GameTestAccess::freeCamera(made)) << "and never on";
}

TEST_F(FreeCameraGameTest, nothingSwitchesWithoutTheCamerasOrUnderTheMenu) {
    shown(false);
    key(Key::Tab);
    EXPECT_FALSE(GameTestAccess::freeCamera(*game)) << "no configurations";
    EXPECT_TRUE(rootShown());
    EXPECT_EQ(logged("hide cursor"), 0u);

    // A second setup, this time with cameras, so that the menu is the one thing left to stop the
    // switch.
    Game& made = shown();
    GameTestAccess::screen(made).setVisible(GameTestAccess::menuWindow(made), true);
    key(Key::Tab);
    EXPECT_FALSE(GameTestAccess::freeCamera(made)) << "the menu covers the neighborhood";
}

TEST_F(FreeCameraGameTest, whileOnItTakesTheMovementKeysAndDropsRepeats) {
    Game& made = shown();
    key(Key::Tab);
    FreeCamera& camera = *GameTestAccess::freeCamera(made);
    key(Key::D);
    EXPECT_EQ(camera.axes, (FreeCamera::Point{1, 0, 0}));
    // A isn't held here, so a change of the axes could come only from the repeat being taken as a
    // press.
    made.handleEvent(keyDown(Key::A, true));
    EXPECT_EQ(camera.axes, (FreeCamera::Point{1, 0, 0})) << "a repeat is dropped";
    key(Key::D, false);
    EXPECT_EQ(camera.axes, (FreeCamera::Point{0, 0, 0}));
    // A quit box would show in the standard output, so it is captured around the key press.
    testing::internal::CaptureStdout();
    key(Key::Q);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(camera.axes, (FreeCamera::Point{0, 0, -1})) << "Q goes down, and opens no quit box";
    EXPECT_EQ(out.find("quit box"), std::string::npos) << out;
}

TEST_F(FreeCameraGameTest, theMouseTurnsItFromTheWindowsCentreAndGoesBackThere) {
    Game& made = shown();
    key(Key::Tab);
    FreeCamera& camera = *GameTestAccess::freeCamera(made);
    const float heading = camera.heading;
    const float pitch = camera.pitch;
    made.handleEvent(motion(650, 404)); // 10 right and 4 down of the centre of 1280 x 800
    // Motion is only noted by the event and applied by the step, so a step is needed even when no
    // time passes.
    stepFor(0);
    EXPECT_FLOAT_EQ(camera.heading, heading) << "no window has the mouse";
    EXPECT_TRUE(scripted.warps.empty());

    int window = 0;
    scripted.focus = reinterpret_cast<wrn::platform::Window*>(&window); // only ever handed back to the platform
    made.handleEvent(motion(650, 404));
    stepFor(0);
    // 10 to the right turns the heading by -0.045, and 4 down lowers the pitch by 0.004.
    EXPECT_NEAR(camera.heading, heading - 0.045f, 1e-6f);
    EXPECT_NEAR(camera.pitch, pitch - 0.004f, 1e-6f);
    EXPECT_EQ(scripted.warps, (std::vector<std::array<float, 2>>{{640, 400}}));
    stepFor(0);
    EXPECT_EQ(scripted.warps.size(), 1u) << "the point was used up";
}

TEST_F(FreeCameraGameTest, framesStepItInFixedStepsOfAtMostATenthOfASecond) {
    // Returns a copy of the camera, since the next call sets up another game.
    const auto stepped = [&](std::uint64_t frameNs) {
        Game& made = shown();
        key(Key::Tab);
        key(Key::W);
        stepFor(frameNs);
        return *GameTestAccess::freeCamera(made);
    };
    const FreeCamera six = stepped(51'000'000);
    EXPECT_TRUE(six.hasSnapshot);
    // A step is 1/120 s, about 8.33 ms. Six take 50 of the 51 ms, and the 1 ms left is 0.12 of a
    // step. Whole milliseconds are handed out with the thirds carried over, so after six steps
    // nothing remains.
    EXPECT_NEAR(six.stepFraction, 0.12f, 1e-3f) << "6 steps, 1 ms over";
    EXPECT_NEAR(six.msRemainder, 0, 1e-9) << "8 + 8 + 9 + 8 + 8 + 9 ms";
    const FreeCamera tenth = stepped(100'000'000);
    const FreeCamera second = stepped(1'000'000'000);
    EXPECT_EQ(second.position, tenth.position) << "a second counts as a tenth";
    EXPECT_EQ(second.velocity, tenth.velocity);
    EXPECT_FLOAT_EQ(second.stepFraction, tenth.stepFraction);
}

TEST_F(FreeCameraGameTest, theNeighborhoodsGroundAndBoundsHoldTheCamera) {
    Game& made = shown();
    // The bounds are a callable that clamps x and y of the point in place.
    const FreeCamera::Bounds bounds = GameTestAccess::hoodFreeBounds(made);
    FreeCamera::Point point{-5, 300, 77};
    bounds(point);
    EXPECT_EQ(point, (FreeCamera::Point{0, 240, 77})) << "within 40 x 24 tiles of 10, the height untouched";
    point = {450, -1, -3};
    bounds(point);
    EXPECT_EQ(point, (FreeCamera::Point{400, 0, -3}));

    wrn::scene::EffectTerrain& terrain = GameTestAccess::hoodTerrain(made);
    std::array<float, 4> cache{};
    unsigned hint = 0;
    const auto groundAt = [&] { return GameTestAccess::hoodFreeGround(made)(1, 2, cache, hint); };
    EXPECT_EQ(groundAt(), 0) << "no height: the base, the water's";
    // The ground is the higher of height and base, then held within -200 to 10000. So 5 over 8
    // gives 8, while -500 over -300 gives -300 and is raised to -200.
    const struct {
        float height;
        float base;
        float ground;
    } rows[] = {{5, 8, 8}, {12, 8, 12}, {-500, -300, -200}, {20000, 0, 10000}};
    for (const auto& row : rows) {
        terrain.seaLevel = row.base;
        terrain.height = [&row](float, float) { return row.height; };
        EXPECT_EQ(groundAt(), row.ground) << row.height << " over " << row.base;
    }
}

TEST_F(FreeCameraGameTest, enteringALotSwitchesItOffFirst) {
    Game& made = shown();
    const Orbit before = GameTestAccess::orbit(made);
    GameTestAccess::lotServices(made) = std::make_shared<wrn::test::RecordingLotTaskServices>();
    // Stands in for the real lot task and returns an empty lot at once, so entering needs no lot
    // data.
    GameTestAccess::lotTask(made) = [](const LotTaskInputs&, const LotTaskServices&) { return LotBuilt{}; };
    key(Key::Tab);
    ASSERT_TRUE(GameTestAccess::freeCamera(made));

    GameTestAccess::enterLot(made, 1);
    EXPECT_FALSE(GameTestAccess::freeCamera(made));
    EXPECT_EQ(GameTestAccess::orbit(made).camera().eye, before.camera().eye) << "the orbit is back as it was";
    EXPECT_EQ(logged("show cursor"), 1u);
    // Entering may have started work in the background. It is waited for here so that none
    // outlives the fixture, and valid() is asked first because waiting on an empty future is
    // undefined.
    if (GameTestAccess::lotBuild(made).valid()) GameTestAccess::lotBuild(made).wait();
    if (GameTestAccess::lotSimulation(made).valid()) GameTestAccess::lotSimulation(made).wait();
}

} // namespace
} // namespace app::gametest
