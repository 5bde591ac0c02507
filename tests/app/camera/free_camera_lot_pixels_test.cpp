// The free camera on the sample's played lot, in this process with the real renderer in a hidden window: Tab and W
// go through the game's event handling, the frames run as the main loop runs them, and each view's picture is kept
// for a person to look at.
#include "../game/game_fixture.h"
#include "../game/game_program.h"

#include "app/camera/camera_height.h"
#include "app/game/run_menu.h"
#include "app/lot_ui/lot_ui.h"
#include "app/start/window_renderer.h"
#include "platform/platform_session.h"
#include "support/built_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <numbers>
#include <optional>

namespace app {
namespace {

namespace fs = std::filesystem;
using game_program::readPicture;
using Point = std::array<float, 3>;

constexpr unsigned kWidth = 1280;
constexpr unsigned kHeight = 800;

wrn::platform::Event keyEvent(wrn::platform::EventKind kind, wrn::platform::Key key) {
    wrn::platform::Event event;
    event.kind = kind;
    event.key = key;
    event.physicalKey = key;
    return event;
}

Point inLot(Game& game, Point world) {
    GameTestAccess::lotPlacement(game).rigidInverse().apply(world.data(), true);
    return world;
}

class FreeCameraOnLot : public wrn::test::PlatformSession {
protected:
    void SetUp() override {
        PlatformSession::SetUp();
        const wrn::test::ProgramOutput written =
            wrn::test::runCaptured(wrn::test::sampleInstallWriter(), {(temp / "written").string()}, temp.path());
        ASSERT_EQ(written.exitCode, 0) << written.err;
        install = temp / "written" / "Install";
        options.saveFolder = temp / "written" / "Save";
        options.playNeighborhood = 0;
        options.lotNumber = 1;
        options.seed = 1;
        options.noAudio = true;
        options.windowWidth = static_cast<int>(kWidth);
        options.windowHeight = static_cast<int>(kHeight);
    }
    void TearDown() override {
        // The game, then what it draws with, all before the platform goes.
        game.reset();
        renderer.reset();
        window.reset();
        PlatformSession::TearDown();
    }

    // The game in a hidden window, its events the test's, its cursor calls counted.
    void start() {
        ui.emplace(install);
        fonts.emplace(install);
        renderer = openRenderer(window, options.renderer, menuWindowOptions(options), wrn::test::shaderSources(), true);
        setUpMenuRenderer(*renderer, options);
        GamePlatform platform;
        platform.pollEvent = [this](wrn::platform::Event& event) {
            if (events.empty()) return false;
            event = events.front();
            events.pop_front();
            return true;
        };
        // The window has the mouse, which stays where the events put it.
        platform.mouseFocus = [this] { return window.get(); };
        platform.warpMouse = [](wrn::platform::Window&, float, float) {};
        platform.hideCursor = [this] { cursorHidden = true; };
        platform.showCursor = [this] { cursorHidden = false; };
        game = std::make_unique<Game>(*ui, *fonts, *renderer, install, options, platform);
        game->startFromOptions();
        GameTestAccess::lastFrame(*game) = wrn::platform::ticksNs();
    }
    // Frames until the lot is shown and alive, for a minute at most.
    bool playLot() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!(GameTestAccess::lotShown(*game) && GameTestAccess::hasLotLife(*game))) {
            if (std::chrono::steady_clock::now() > until) return false;
            GameTestAccess::frame(*game);
        }
        return true;
    }
    void press(wrn::platform::Key key, bool down = true) {
        events.push_back(keyEvent(down ? wrn::platform::EventKind::KeyDown : wrn::platform::EventKind::KeyUp, key));
        GameTestAccess::frame(*game);
    }
    wrn::render::Camera shownCamera() {
        FreeCamera* free = GameTestAccess::freeCamera(*game);
        return free ? free->camera() : GameTestAccess::orbit(*game).camera();
    }
    // The frame's picture, kept in the test's temporary folder for a person to look at.
    std::optional<wrn::tga::Pixels> picture(const char* name) {
        const fs::path path = temp / name;
        EXPECT_TRUE(renderer->drawToFile(shownCamera(), kWidth, kHeight, path.string())) << name;
        const char* temporary = std::getenv("TMPDIR");
        const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / name;
        fs::create_directories(kept.parent_path());
        fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
        return readPicture(path);
    }
    // The shown surface under the eye, found afresh over the game's lot scene and shown instances.
    float groundUnderEye(const Point& eye) {
        CameraHeight height;
        const Point at = inLot(*game, eye);
        const std::optional<float> ground =
            height.surfaceBelow(GameTestAccess::lotScene(*game), GameTestAccess::shownInstances(*game),
                                GameTestAccess::lotPlacement(*game), at[0], at[1]);
        EXPECT_TRUE(ground) << "the eye stays over the lot";
        return ground.value_or(-1000);
    }

    wrn::test::TempFolder temp;
    fs::path install;
    MenuOptions options;
    std::optional<wrn::content::UiData> ui;
    std::optional<wrn::ui::Fonts> fonts;
    std::unique_ptr<wrn::platform::Window> window;
    std::unique_ptr<wrn::render::IRenderer> renderer;
    std::deque<wrn::platform::Event> events;
    bool cursorHidden = false;
    std::unique_ptr<Game> game;
};

TEST_F(FreeCameraOnLot, tabFliesForwardOverTheSampleLotsGroundAndHandsTheViewBack) {
    testing::internal::CaptureStdout();
    start();
    const bool played = playLot();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(played) << out;
    const std::optional<wrn::tga::Pixels> orbitView = picture("free_camera_lot_orbit.png");

    // Zoomed all the way in over the lot's middle, so that the eye starts over the lot: no ground is built around it
    // yet, and over nothing the free camera would keep to the lowest ground.
    Orbit& orbit = GameTestAccess::orbit(*game);
    const std::array<float, 2> size = GameTestAccess::lotScene(*game).lotSize;
    Point middle{size[0] / 2, size[1] / 2, 0};
    GameTestAccess::lotPlacement(*game).apply(middle.data(), true);
    orbit.goal = middle;
    orbit.zoomGoal = orbit.minDistance;
    for (int frame = 0; frame < 60; ++frame)
        GameTestAccess::frame(*game);
    const std::optional<wrn::tga::Pixels> nearView = picture("free_camera_lot_near.png");

    press(wrn::platform::Key::Tab);
    FreeCamera* camera = GameTestAccess::freeCamera(*game);
    ASSERT_TRUE(camera) << "the sample's lot has its free camera";
    ASSERT_TRUE(groundUnderEye(camera->position) > -200) << "it starts over the lot";
    EXPECT_TRUE(cursorHidden);
    EXPECT_TRUE(GameTestAccess::lotUi(*game)->hiddenForFreeCamera);

    const Point start = camera->position;
    const FreeCamera::Point view = FreeCamera::viewDirection(camera->orientation);
    press(wrn::platform::Key::W);
    for (int frame = 0; frame < 120; ++frame) {
        GameTestAccess::frame(*game);
        const Point eye = inLot(*game, camera->position);
        const float over = eye[2] - groundUnderEye(camera->position);
        ASSERT_GE(over, camera->minHeight - 1e-3f) << "frame " << frame;
        ASSERT_LE(over, camera->maxHeight + 1e-3f) << "frame " << frame;
    }
    press(wrn::platform::Key::W, false);
    const float forward = (camera->position[0] - start[0]) * view[0] + (camera->position[1] - start[1]) * view[1];
    EXPECT_GT(forward, 1) << "W moves it the way it looked";

    // Stopped at the lot's edge, it turns round by the mouse to look back over the lot.
    const float before = camera->heading;
    wrn::platform::Event motion;
    motion.kind = wrn::platform::EventKind::MouseMotion;
    motion.x = static_cast<float>(kWidth / 2) + std::numbers::pi_v<float> / camera->headingSensitivity;
    motion.y = static_cast<float>(kHeight / 2);
    events.push_back(motion);
    for (int frame = 0; frame < 30; ++frame)
        GameTestAccess::frame(*game);
    EXPECT_NEAR(camera->heading, before - std::numbers::pi_v<float>, 1e-3f);
    const std::optional<wrn::tga::Pixels> freeView = picture("free_camera_lot_flown.png");

    const float heading = camera->heading;
    press(wrn::platform::Key::Tab);
    EXPECT_FALSE(GameTestAccess::freeCamera(*game));
    EXPECT_FALSE(cursorHidden);
    EXPECT_FALSE(GameTestAccess::lotUi(*game)->hiddenForFreeCamera);
    const float turn = 2 * std::numbers::pi_v<float>;
    EXPECT_NEAR(GameTestAccess::orbit(*game).yaw, std::fmod(heading - turn / 4 + turn, turn), 1e-4f);
    const std::optional<wrn::tga::Pixels> backView = picture("free_camera_lot_back.png");

    ASSERT_TRUE(orbitView && nearView && freeView && backView);
    EXPECT_NE(orbitView->rgba, nearView->rgba) << "the orbit zoomed in";
    EXPECT_NE(nearView->rgba, freeView->rgba) << "the free camera's view is its own";
    EXPECT_NE(freeView->rgba, backView->rgba);
}

} // namespace
} // namespace app
