/*
 * Checks how a window pixel turns into a point in a lot's scene, first with a fake pick function
 * and then through frames of the game. With the fake, the ray and the hit distance are known, so
 * the result can be worked out by hand. The fixture's tests go the other way round: they project a
 * known scene point to a pixel, put it in the mouse's pickPoint, run a frame and read the live
 * lot's cursorPoint. That order matters, since the point changes during the frame and not when the
 * pixel is set.
 */
#include "app/lot/cursor_point.h"

#include "../game/played_lot.h"

#include "app/camera/orbit.h"
#include "app/camera/screen_ray.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace app {
namespace {

using Point = std::array<float, 3>;

// The view slants down at 45 degrees, because the target lies as far ahead in y as it lies below
// in z: the eye {3, -4, 12} looks at {3, 6, 2}.
wrn::render::Camera cameraAt(Point eye) {
    wrn::render::Camera camera;
    camera.eye = eye;
    camera.target = {eye[0], eye[1] + 10, eye[2] - 10};
    return camera;
}

TEST(ScenePointUnder, isWhereTheRayThroughThePixelMeetsThePickedHit) {
    const wrn::render::Camera camera = cameraAt({3, -4, 12});
    const std::array<float, 3> direction = screenRay(camera, 640, 480, 100, 300);
    std::vector<std::pair<Point, Point>> asked;
    // Notes the ray it is asked about and answers with a hit 7.5 along it, so the point must be
    // the eye plus 7.5 times the direction, with no scene needed.
    const ScenePick pick = [&](const Point& origin, const Point& along) {
        asked.emplace_back(origin, along);
        return std::optional<wrn::scene::Picker::Hit>{{.instance = 4, .distance = 7.5f, .id = 12}};
    };
    const std::optional<Point> point = scenePointUnder(pick, camera, 640, 480, {100, 300});
    ASSERT_TRUE(point);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, camera.eye) << "from the eye";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(asked[0].second[i], direction[i]) << "through the pixel, axis " << i;
        EXPECT_FLOAT_EQ((*point)[i], camera.eye[i] + 7.5f * direction[i]) << "axis " << i;
    }
}

TEST(ScenePointUnder, isNoneWhereTheRayMeetsNothingOrTheWindowHasNoSize) {
    const wrn::render::Camera camera = cameraAt({0, 0, 10});
    int picks = 0;
    const ScenePick nothing = [&](const Point&, const Point&) {
        ++picks;
        return std::optional<wrn::scene::Picker::Hit>{};
    };
    EXPECT_FALSE(scenePointUnder(nothing, camera, 640, 480, {320, 240}));
    EXPECT_EQ(picks, 1);
    const ScenePick hit = [&](const Point&, const Point&) {
        ++picks;
        return std::optional<wrn::scene::Picker::Hit>{{.distance = 1}};
    };
    // This pick would answer with a hit, so an empty result can only come from the window's size.
    // The count staying at 1 shows that the size is checked before the pick is called.
    EXPECT_FALSE(scenePointUnder(hit, camera, 0, 480, {0, 0}));
    EXPECT_FALSE(scenePointUnder(hit, camera, 640, 0, {0, 0}));
    EXPECT_EQ(picks, 1) << "no ray without a window";
}

// The game over the sample's live lot in live mode, looking down at the lot's middle.
class CursorPointFrame : public gametest::GameTest {
protected:
    // The closing frame runs before a test has set a pickPoint, which lets the first test check
    // that frames alone don't make a cursorPoint.
    CursorPointFrame() {
        writeMenuAndLotUi();
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, lot);
        life->setPaused(true);
        gametest::lookAtLotMiddle(*game, *life);
        screens().setMode(LotUi::live);
        frame();
    }
    // Members of this class are destroyed before the base's game, so without the reset the game
    // would still hold a life whose assets are gone.
    ~CursorPointFrame() override { game.reset(); } // the live lot's assets are the fixture's

    LotUi& screens() { return *GameTestAccess::lotUi(*game); }
    LotMouse& mouse() { return GameTestAccess::lotMouse(*game); }
    void frame() {
        now += 20'000'000;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    // The ground in the middle of a lot tile, and the window pixel it is drawn at.
    Point groundOver(float x, float y) {
        return life->scenePointAt(x + 0.5f, y + 0.5f, 1, GameTestAccess::lotScene(*game));
    }
    // Uses the camera and window size of this moment, so a pixel is good only until the camera
    // moves.
    std::array<float, 2> pixelOver(const Point& point) {
        const auto [width, height] = GameTestAccess::windowSize(*game);
        return screenPoint(GameTestAccess::orbit(*game).camera(), width, height, point);
    }
    // The ASSERT ends this helper and not the calling test; it is there to keep the loop from
    // reading an empty optional.
    void expectNear(const std::optional<Point>& point, const Point& expected, const char* what) {
        ASSERT_TRUE(point) << what;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR((*point)[i], expected[i], 0.02f) << what << ", axis " << i;
    }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
    std::uint64_t now = 5'000'000'000;
};

// Tiles (0, 3) and (14, 9) lie in the sample's yard, beside the house, where nothing stands between them and the
// camera.
TEST_F(CursorPointFrame, followsTheGroundUnderTheMouseInLiveModeOnceItMoved) {
    ASSERT_FALSE(life->cursorPoint) << "nothing pointed at before the mouse moved";
    const Point first = groundOver(0, 3);
    mouse().pickPoint = pixelOver(first);
    frame();
    expectNear(life->cursorPoint, first, "the ground under the mouse");
    EXPECT_FALSE(mouse().pickPoint) << "used once";

    frame();
    expectNear(life->cursorPoint, first, "kept while the mouse stays");

    const Point second = groundOver(14, 9);
    mouse().pickPoint = pixelOver(second);
    frame();
    expectNear(life->cursorPoint, second, "the new point once it moved");

    // Over the house's furniture it is the first thing the ray meets, well above the ground under it.
    const Point inside = groundOver(7, 6);
    const std::array<float, 2> pixel = pixelOver(inside);
    mouse().pickPoint = pixel;
    frame();
    ASSERT_TRUE(life->cursorPoint);
    EXPECT_GT((*life->cursorPoint)[2], inside[2] + 0.5f);
    // Height alone would also fit a point beside the ray, so the hit is projected back and must
    // land within half a pixel of the mouse.
    const std::array<float, 2> drawnAt = pixelOver(*life->cursorPoint);
    EXPECT_NEAR(drawnAt[0], pixel[0], 0.5f) << "on the ray through the mouse";
    EXPECT_NEAR(drawnAt[1], pixel[1], 0.5f);
}

TEST_F(CursorPointFrame, nothingIsPointedAtWhereTheRayMissesTheLotOrOutsideLiveMode) {
    mouse().pickPoint = pixelOver(groundOver(0, 5));
    frame();
    ASSERT_TRUE(life->cursorPoint);
    // Straight ahead of the camera, level with its eye and far past the lot: the ray meets nothing of the lot.
    const wrn::render::Camera camera = GameTestAccess::orbit(*game).camera();
    // Only the horizontal part of the view direction is used, scaled to length 1 so that 1000 is a
    // true distance. A camera looking straight down would give length 0, which the ASSERT stops
    // before the division.
    const float aheadX = camera.target[0] - camera.eye[0], aheadY = camera.target[1] - camera.eye[1];
    const float length = std::hypot(aheadX, aheadY);
    ASSERT_GT(length, 0);
    mouse().pickPoint =
        pixelOver({camera.eye[0] + 1000 * aheadX / length, camera.eye[1] + 1000 * aheadY / length, camera.eye[2]});
    frame();
    EXPECT_FALSE(life->cursorPoint) << "the ray met nothing";

    mouse().pickPoint = pixelOver(groundOver(0, 5));
    frame();
    ASSERT_TRUE(life->cursorPoint);
    // No new pixel is set after the switch, so it is the frame in buy mode that has to clear the
    // point found just before.
    screens().setMode(LotUi::buy);
    frame();
    EXPECT_FALSE(life->cursorPoint) << "buy mode points at nothing";
}

} // namespace
} // namespace app
