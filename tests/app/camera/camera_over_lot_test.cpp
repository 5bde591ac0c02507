// The cameras over a played lot in the game: the orbit's goal riding over the shown storey's floor, the next lot
// moved into the same scene collected anew, and the free camera switched on the lot through the game's event
// handling, flown over the lot's ground within its bounds and handed back to the orbit through the lot's frame.
#include "../game/game_events_fixture.h"

#include "app/lot_ui/lot_ui.h"
#include "support/fake_lot_task_services.h"
#include "support/lot_ui_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace app::gametest {
namespace {

using wrn::platform::Key;
using wrn::scene::Part;
using wrn::scene::Transform;
using Point = std::array<float, 3>;

constexpr float kPi = std::numbers::pi_v<float>;

// A lot of 20 x 20 turned a quarter and raised by 2, so that lot and world points differ.
const Transform kTurned = Transform::at(100, 50, 2, kPi / 2);

Point inWorld(Point lot) {
    kTurned.apply(lot.data(), true);
    return lot;
}

Point inLot(Point world) {
    kTurned.rigidInverse().apply(world.data(), true);
    return world;
}

// Two zoom levels, 40 the farthest and 10 the nearest, at a fixed pitch of 30 degrees.
wrn::camera::Config cameraOf(const char* name, std::map<std::string, float> params = {}) {
    wrn::camera::Config config;
    config.name = name;
    config.zoomLevels = {{.distance = 40, .fov = 50, .nearClip = 1, .farClip = 1000, .pitch0 = 30, .pitch1 = 30},
                         {.distance = 10, .fov = 50, .nearClip = 1, .farClip = 1000, .pitch0 = 30, .pitch1 = 30}};
    config.params = std::move(params);
    return config;
}

void addRectangle(wrn::scene::Scene& scene, float x0, float x1, float z, const char* name, Part part, int level) {
    wrn::scene::Primitive primitive;
    primitive.positions = {x0, 0, z, x1, 0, z, x1, 20, z, x0, 20, z};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    wrn::scene::Instance instance;
    instance.mesh = static_cast<int>(scene.meshes.size());
    instance.name = name;
    instance.part = part;
    instance.level = level;
    instance.transform = kTurned;
    scene.meshes.emplace_back().primitives.push_back(std::move(primitive));
    scene.instances.push_back(std::move(instance));
}

class CameraOverLotTest : public GameTest {
protected:
    CameraOverLotTest() {
        writeMenuAndLotUi();
        makeGame();
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::hoodShown(*game) = true;
        GameTestAccess::built(*game).freeCameraConfig = cameraOf("CameraManNH", {{"maxcameraheight", 300}});
    }

    // Terrain at 0 and a storey-2 floor over x 2..6 at `floor`, storey 2 shown, the orbit zoomed all the way in on
    // lot (4, 10). The free camera keeps 10 to 12 over the ground and 2 inside the lot's edges.
    static LotBuilt lotWithFloorAt(float floor) {
        LotBuilt lot;
        addRectangle(lot.scene, 0, 20, 0, "terrain", Part::kScenery, 0);
        addRectangle(lot.scene, 2, 6, floor, "floor", Part::kFloor, 2);
        lot.scene.lotSize = {20, 20};
        lot.placement = kTurned;
        lot.orbit.config = cameraOf("Live");
        lot.orbit.minDistance = 10;
        lot.orbit.maxDistance = 40;
        lot.orbit.focus = inWorld({4, 10, 0});
        lot.orbit.distance = 10;
        lot.orbit.zoomGoal = 10;
        lot.lotView.storey = 2;
        lot.lotView.highestStorey = 2;
        lot.freeCameraConfig =
            cameraOf("CameraMan", {{"mincameraheight", 10}, {"maxcameraheight", 12}, {"constraintwidth", 2}});
        lot.prepared = std::make_unique<wrn::test::StubPrepared>();
        return lot;
    }
    void show(LotBuilt lot) {
        testing::internal::CaptureStdout();
        GameTestAccess::showLot(*game, std::move(lot));
        testing::internal::GetCapturedStdout();
    }
    void frames(int count) {
        for (int k = 0; k < count; ++k) {
            const std::uint64_t now = GameTestAccess::lastFrame(*game) + 16'000'000;
            GameTestAccess::updateLot(*game, now);
            GameTestAccess::lastFrame(*game) = now;
        }
    }
    void key(Key pressed, bool down = true, bool ctrl = false) {
        wrn::platform::Event event =
            keyEvent(down ? wrn::platform::EventKind::KeyDown : wrn::platform::EventKind::KeyUp, pressed);
        event.ctrl = ctrl;
        game->handleEvent(event);
    }
    float goalHeightInLot() { return inLot(*GameTestAccess::orbit(*game).goal)[2]; }
    std::size_t logged(const std::string& line) {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
    }
};

TEST_F(CameraOverLotTest, theOrbitsGoalRidesOverTheShownStoreysFloorOnly) {
    show(lotWithFloorAt(3));
    frames(3);
    EXPECT_NEAR(goalHeightInLot(), 3, 1e-3f) << "zoomed all the way in, the goal stands on the floor";
    GameTestAccess::lotView(*game).storey = 1;
    frames(3);
    EXPECT_NEAR(goalHeightInLot(), 0, 1e-3f) << "storey 2 cut away: the terrain";
    GameTestAccess::lotView(*game).storey = 2;
    frames(3);
    EXPECT_NEAR(goalHeightInLot(), 3, 1e-3f);
}

// Each shown lot is moved into the game's one lot scene, so the surfaces can't be told apart by the scene alone.
TEST_F(CameraOverLotTest, theNextLotShownIntoTheSameSceneIsCollectedAnew) {
    show(lotWithFloorAt(3));
    frames(3);
    ASSERT_NEAR(goalHeightInLot(), 3, 1e-3f);
    show(lotWithFloorAt(5));
    frames(3);
    EXPECT_NEAR(goalHeightInLot(), 5, 1e-3f) << "the second lot's floor";
}

TEST_F(CameraOverLotTest, tabFliesOverTheLotsGroundWithinItsEdgesAndHandsTheViewBackInTheLotsFrame) {
    show(lotWithFloorAt(3));
    frames(2);
    GameTestAccess::lotMouse(*game).hoverObject = 9;
    const Orbit before = GameTestAccess::orbit(*game);

    key(Key::Tab);
    FreeCamera* camera = GameTestAccess::freeCamera(*game);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->maxHeight, 12) << "the lot's own configuration";
    EXPECT_EQ(camera->position, before.camera().eye) << "it starts from the orbit's view";
    EXPECT_TRUE(GameTestAccess::lotUi(*game)->hiddenForFreeCamera);
    EXPECT_EQ(GameTestAccess::lotMouse(*game).hoverObject, 0u);
    EXPECT_EQ(logged("hide cursor"), 1u);

    // Over the floor the ground is the floor's 3, over the terrain 0; from above the eye keeps 12 over it.
    const struct {
        float x;
        float ground;
    } places[] = {{4, 3}, {15, 0}};
    for (const auto& place : places) {
        camera->position = camera->positionGoal = inWorld({place.x, 10, 40});
        frames(10);
        EXPECT_NEAR(inLot(camera->position)[2], place.ground + 12, 1e-3f) << "over lot x " << place.x;
    }
    EXPECT_EQ(GameTestAccess::orbit(*game).goal, before.goal) << "the orbit isn't stepped meanwhile";

    key(Key::W);
    frames(120);
    const Point goal = inLot(camera->positionGoal);
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_GE(goal[axis], 2 - 1e-3f) << "axis " << axis;
        EXPECT_LE(goal[axis], 18 + 1e-3f) << "axis " << axis;
    }
    const FreeCamera::Point view = FreeCamera::viewDirection(camera->orientation);
    const std::array<float, 2> cut = GameTestAccess::lotViewDirection(*game);
    EXPECT_NEAR(cut[0], view[0] / std::hypot(view[0], view[1]), 1e-5f) << "the walls are cut where it looks";
    EXPECT_NEAR(cut[1], view[1] / std::hypot(view[0], view[1]), 1e-5f);

    const float heading = camera->heading;
    key(Key::Tab);
    EXPECT_FALSE(GameTestAccess::freeCamera(*game));
    const Orbit& orbit = GameTestAccess::orbit(*game);
    EXPECT_NEAR(orbit.yaw, std::fmod(heading - kPi / 2 + 2 * kPi, 2 * kPi), 1e-5f);
    EXPECT_NEAR(inLot(orbit.focus)[2], 0, 1e-3f) << "the focus on the lot's ground, in the world";
    EXPECT_EQ(orbit.goal, orbit.focus);
    EXPECT_FALSE(GameTestAccess::lotUi(*game)->hiddenForFreeCamera);
    EXPECT_EQ(logged("show cursor"), 1u);
}

TEST_F(CameraOverLotTest, onALotTabAndYWithoutCtrlSwitchItAndEscapeOnlySwitchesItOff) {
    show(lotWithFloorAt(3));
    const struct {
        Key key;
        bool ctrl;
        bool on;
    } presses[] = {{Key::Escape, false, false}, {Key::Y, true, false},   {Key::Y, false, true},
                   {Key::Y, false, false},      {Key::Tab, false, true}, {Key::Escape, false, false}};
    for (const auto& press : presses) {
        key(press.key, true, press.ctrl);
        EXPECT_EQ(GameTestAccess::freeCamera(*game) != nullptr, press.on)
            << static_cast<int>(press.key) << (press.ctrl ? " with Ctrl" : "");
    }
}

TEST_F(CameraOverLotTest, withoutTheLotsConfigurationNothingSwitches) {
    LotBuilt lot = lotWithFloorAt(3);
    lot.freeCameraConfig.reset();
    show(std::move(lot));
    key(Key::Tab);
    EXPECT_FALSE(GameTestAccess::freeCamera(*game)) << "the neighborhood's isn't the lot's";
    EXPECT_FALSE(GameTestAccess::lotUi(*game)->hiddenForFreeCamera);
    EXPECT_EQ(logged("hide cursor"), 0u);
}

TEST_F(CameraOverLotTest, theNeighborhoodKeepsItsOwnConfigurationOnceALotWasShown) {
    show(lotWithFloorAt(3));
    GameTestAccess::lotShown(*game) = false; // back in the neighborhood, the lot's configuration still held
    GameTestAccess::screen(*game).setVisible(GameTestAccess::menuWindow(*game), false);
    GameTestAccess::orbit(*game).config = cameraOf("Neighborhood");
    key(Key::Tab);
    ASSERT_TRUE(GameTestAccess::freeCamera(*game));
    EXPECT_EQ(GameTestAccess::freeCamera(*game)->maxHeight, 300);
}

} // namespace
} // namespace app::gametest
