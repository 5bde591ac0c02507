/*
 * Checks the two mouse drags that move the camera: the middle button rotates it and the right
 * button pans it. Events go straight into the game's cameraDrag in order, and the results are read
 * from the orbit, the screen's windows and the recorded cursor calls and mouse warps. A rotation
 * adds each motion to the orbit's pending drag and puts the mouse back at its press, while a pan
 * sets a velocity from the offset to its press. Both can be held at once, and the rotation then
 * takes the motions.
 */
#include "app/camera/camera_drag.h"

#include "../game/game_events_fixture.h"
#include "app/panels/pie_menu.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using gametest::motion;
using gametest::Place;
using gametest::press;
using gametest::release;
using wrn::platform::MouseButton;
using Attributes = std::vector<std::pair<std::string, std::string>>;

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

// Half of a right angle has a tangent of 1, so the view's half height equals the distance, which
// keeps the expected numbers simple. With fovX at 0 only the vertical angle is given.
wrn::render::Camera rightAngleCamera() {
    wrn::render::Camera camera;
    camera.fovY = kQuarterTurn;
    camera.fovX = 0;
    return camera;
}

TEST(RotationMarker, IsAPassivePictureOfTheLotsMarkerOrTheNeighborhoodsNextOne) {
    const Attributes lot{{"iid", "IGZWinBMP"},          {"paint", "yes"},
                         {"area", "(0,0,1,1)"},         {"winflag_visible", "yes"},
                         {"winflag_pbufftrans", "yes"}, {"image", "{499db772,cf092010}"}};
    EXPECT_EQ(rotationMarkerAttributes(true), lot);
    Attributes hood = lot;
    // Relies on the image being the last attribute. The neighborhood's list differs only there, by
    // an instance one higher.
    hood.back().second = "{499db772,cf092011}";
    EXPECT_EQ(rotationMarkerAttributes(false), hood);
}

TEST(PanVelocity, IsStillWithinEightPixelsAndAlongTheGroundInTheCamerasTurnBeyond) {
    // At distance 30 this is 60 / 800 = 0.075 units a pixel, so twenty pixels give 0.25 * 0.075 *
    // 20 = 0.375 in the rows below.
    const float pixel = 30 * 2 * std::tan(kQuarterTurn / 2) / 800; // a pixel on the focus plane, 800 pixels high
    wrn::render::Camera horizontal = rightAngleCamera();
    horizontal.fovX = 2 * std::atan(1280.0f / 800.0f); // the same vertical view, given across a 1280 × 800 window
    const struct {
        const char* name;
        wrn::render::Camera camera;
        float yaw;
        float dx;
        float dy;
        // With no yaw, a drag down fills the first component and a drag across the second; a
        // quarter turn moves the drag across to the negative first. The offset (-8, 8) is over 11
        // pixels long and still gives zero, so the eight-pixel limit holds for each axis and not
        // for the length.
        std::array<float, 2> expected;
    } rows[] = {
        {"eight pixels across", rightAngleCamera(), 0, 8, 0, {0, 0}},
        {"eight pixels down and back", rightAngleCamera(), 0, -8, 8, {0, 0}},
        {"twenty across", rightAngleCamera(), 0, 20, 0, {0, 0.25f * pixel * 20}},
        {"twenty down", rightAngleCamera(), 0, 0, 20, {0.25f * pixel * 20, 0}},
        {"twenty across, turned a quarter", rightAngleCamera(), kQuarterTurn, 20, 0, {-0.25f * pixel * 20, 0}},
        {"from the horizontal field of view", horizontal, 0, 0, 20, {0.25f * pixel * 20, 0}},
    };
    for (const auto& row : rows) {
        const std::array<float, 2> velocity = panVelocity(row.camera, 30, row.yaw, 1280, 800, row.dx, row.dy);
        // The tolerance is needed because the cosine of a quarter turn isn't exactly zero in
        // floating point.
        EXPECT_NEAR(velocity[0], row.expected[0], 1e-6f) << row.name;
        EXPECT_NEAR(velocity[1], row.expected[1], 1e-6f) << row.name;
    }
}

class CameraDragTest : public gametest::GameEventsTest {
protected:
    Game& dragIn(Place place) {
        Game& made = gameIn(place);
        // Two window pixels make one UI unit, so a press at (300, 200) is the UI point (150, 100).
        GameTestAccess::uiScale(made) = 2;
        // No Window lies behind this pointer. It is the game's own address, fit to be compared or
        // tested for null but not to be dereferenced.
        scripted.focus = reinterpret_cast<wrn::platform::Window*>(&made);
        return made;
    }
    void drag(Game& made, std::vector<wrn::platform::Event> events) {
        for (const wrn::platform::Event& event : events)
            GameTestAccess::cameraDrag(made, event, event.x, event.y);
    }
    bool topWindow(Game& made, int window) {
        const std::vector<int>& top = GameTestAccess::screen(made).topLevel;
        return std::find(top.begin(), top.end(), window) != top.end();
    }
};

TEST_F(CameraDragTest, AMiddlePressOverTheUiOrWithThePieMenuOpenStartsNoRotation) {
    Game& made = dragIn(Place::lot);
    ASSERT_GE(gametest::addTopWindow(made), 0);
    // This takes UI units, so (50, 50) is the same spot as the press at (100, 100) below.
    ASSERT_TRUE(GameTestAccess::screen(made).over(50, 50));
    drag(made, {press(100, 100, MouseButton::Middle)});
    EXPECT_FALSE(GameTestAccess::rotating(made)) << "over a shown window";

    PieMenuUi& pie = *GameTestAccess::pieMenuUi(made);
    pie.window = 0; // counts as open
    // The open pie menu refuses the right button as well, so no pan starts either.
    drag(made, {press(1250, 1250, MouseButton::Middle), press(1250, 1250, MouseButton::Right)});
    // Closed again before the checks, as window 0 isn't a pie menu of this test's making.
    pie.window = -1;
    EXPECT_FALSE(GameTestAccess::rotating(made)) << "with the pie menu open";
    EXPECT_FALSE(GameTestAccess::panning(made));
    EXPECT_EQ(std::count(log.begin(), log.end(), "hide cursor"), 0);
}

TEST_F(CameraDragTest, TheRotationHoldsTheMouseAtItsPressAndFeedsTheOrbitsPendingDrag) {
    for (const bool inverted : {false, true}) {
        for (const Place place : {Place::lot, Place::neighborhood}) {
            Game& made = dragIn(place);
            GameTestAccess::rotateCameraZora1Mode(made) = inverted;
            // Drops whatever making the game has logged, so the log can be compared whole below.
            log.clear();
            drag(made, {press(300, 200, MouseButton::Middle)});
            ASSERT_TRUE(GameTestAccess::rotating(made));
            const int marker = GameTestAccess::rotationMarker(made);
            wrn::ui::Screen& screen = GameTestAccess::screen(made);
            EXPECT_TRUE(topWindow(made, marker));
            EXPECT_TRUE(screen.windows[static_cast<std::size_t>(marker)].passive);
            // Half of 300 is 150, and half of a width of 1 is 0 in whole numbers, so the marker's
            // corner lies on the point itself.
            EXPECT_EQ(screen.x(marker), 150) << "centred on the UI point, the marker one unit wide";
            EXPECT_EQ(screen.y(marker), 100);
            EXPECT_EQ(log, (std::vector<std::string>{"hide cursor"}));

            // The anchor stays at (300, 200) too: the motions below are measured from there, not
            // from (310, 210).
            drag(made, {press(310, 210, MouseButton::Middle)});
            EXPECT_EQ(GameTestAccess::rotationMarker(made), marker) << "a second press starts nothing";

            // The first motion is (5, -3) from the press and is followed by a warp back. The
            // second is at the press itself, as a warped mouse would report, and adds nothing.
            drag(made, {motion(305, 197), motion(300, 200)});
            const Orbit& orbit = GameTestAccess::orbit(made);
            // Inverting flips the horizontal part only; the vertical part is -3 either way.
            EXPECT_EQ(orbit.pendingDrag, (Orbit::Pair{inverted ? -5.0f : 5.0f, -3})) << inverted;
            ASSERT_EQ(scripted.warps.size(), 1u) << "a motion that didn't move warps nothing";
            EXPECT_EQ(scripted.warps[0], (std::array<float, 2>{300, 200}));

            drag(made, {release(300, 200, MouseButton::Middle)});
            EXPECT_FALSE(GameTestAccess::rotating(made));
            EXPECT_EQ(GameTestAccess::rotationMarker(made), -1);
            EXPECT_FALSE(topWindow(made, marker));
            EXPECT_EQ(log, (std::vector<std::string>{"hide cursor", "show cursor"}));
            // The recorded warps outlive the game of this round, so the next round's count of one
            // needs an empty list.
            scripted.warps.clear();
        }
    }
}

TEST_F(CameraDragTest, TheMarkerTakesTheSizeOfTheLotsPictureOrOfTheNeighborhoodsNextOne) {
    std::vector<wrn::test::RawEntry> entries = wrn::test::bareMenuEntries();
    // The lot's picture is 12 x 8 and the neighborhood's, one instance further, 6 x 4. Each has
    // four bytes a pixel. The different sizes show which picture was taken.
    entries.push_back(
        wrn::test::pictureEntry(kRotationMarkerGroup, kRotationMarkerInstance,
                                wrn::test::rgbaTgaFile(12, 8, std::vector<std::uint8_t>(12 * 8 * 4, 255))));
    entries.push_back(wrn::test::pictureEntry(kRotationMarkerGroup, kRotationMarkerInstance + 1,
                                              wrn::test::rgbaTgaFile(6, 4, std::vector<std::uint8_t>(6 * 4 * 4, 255))));
    // The pictures have to be written before dragIn makes a game that reads them.
    writeUi(std::move(entries));
    wroteUi = true;
    const struct {
        Place place;
        wrn::ui::Size size;
    } rows[] = {{Place::lot, {12, 8}}, {Place::neighborhood, {6, 4}}};
    for (const auto& row : rows) {
        Game& made = dragIn(row.place);
        drag(made, {press(300, 200, MouseButton::Middle)});
        const wrn::ui::Screen& screen = GameTestAccess::screen(made);
        const int marker = GameTestAccess::rotationMarker(made);
        EXPECT_EQ((wrn::ui::Size{screen.width(marker), screen.height(marker)}), row.size);
        // The marker is centred on the UI point (150, 100): the lot's corner is at (144, 96), the
        // neighborhood's at (147, 98).
        EXPECT_EQ(screen.x(marker), 150 - row.size.width / 2);
        EXPECT_EQ(screen.y(marker), 100 - row.size.height / 2);
    }
}

TEST_F(CameraDragTest, ThePanMovesLikeAJoystickAndStopsFollowingWhateverTheOffset) {
    Game& made = dragIn(Place::lot);
    Orbit& orbit = GameTestAccess::orbit(made);
    orbit.yaw = 0;
    orbit.distance = 30;
    GameTestAccess::lotMouse(made).cursor = 7;
    drag(made, {press(400, 300, MouseButton::Right)});
    ASSERT_TRUE(GameTestAccess::panning(made));

    // Gives the orbit something to follow, so the test can see the pan let go of it.
    orbit.subject = [] { return std::optional<Orbit::Point>(Orbit::Point{}); };
    // A velocity other than zero, so the motion of eight pixels has to clear it rather than merely
    // leave it alone.
    orbit.panVelocity = {9, 9};
    drag(made, {motion(408, 300)});
    EXPECT_EQ(orbit.panVelocity, (Orbit::Pair{0, 0}));
    EXPECT_FALSE(orbit.subject) << "within the dead zone too";
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"showCursor 7"})) << "the lot's kept cursor";

    // The offset is (20, 20) from the press at (400, 300), not (12, 20) from the last motion.
    // Equal parts right and down give the arrow's angle of -0.7854, an eighth of a turn.
    drag(made, {motion(420, 320)});
    const std::array<float, 2> expected = panVelocity(orbit.camera(), 30, 0, 1280, 800, 20, 20);
    // Without this, a panVelocity that answers zero would let the next check pass.
    EXPECT_NE(expected, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(orbit.panVelocity, expected);
    EXPECT_EQ(spy.calls.back(), "showDragArrow -0.7854");

    drag(made, {release(430, 330, MouseButton::Right)});
    EXPECT_FALSE(GameTestAccess::panning(made));
    EXPECT_EQ(orbit.panVelocity, (Orbit::Pair{0, 0}));
    // The release at (430, 330) is handed to the lot's mouse in UI units, half of each.
    EXPECT_EQ(GameTestAccess::lotMouse(made).uiPoint, (wrn::ui::Point{215, 165}));
}

TEST_F(CameraDragTest, TheNeighborhoodsPanShowsItsOwnKeptCursorAndARotationHoldsThePan) {
    Game& made = dragIn(Place::neighborhood);
    Orbit& orbit = GameTestAccess::orbit(made);
    // The motion stays within eight pixels on both axes, so the kept cursor is shown instead of an
    // arrow.
    drag(made, {press(400, 300, MouseButton::Right), motion(404, 302)});
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"showCursor 1"}));
    // The motion is 100 pixels from the pan's press, far beyond its dead zone, yet all of it goes
    // into the rotation.
    drag(made, {press(400, 300, MouseButton::Middle), motion(500, 300)});
    EXPECT_EQ(orbit.panVelocity, (Orbit::Pair{0, 0})) << "a rotation in progress holds the pan";
    EXPECT_EQ(orbit.pendingDrag, (Orbit::Pair{100, 0}));
}

TEST_F(CameraDragTest, EndingTheDragsEndsBothAtOnce) {
    Game& made = dragIn(Place::lot);
    // The pan has to get its velocity before the middle press, since later motions would feed the
    // rotation. Starting the rotation leaves that velocity as it is, which the second assertion
    // confirms.
    drag(made, {press(400, 300, MouseButton::Right), motion(440, 300), press(400, 300, MouseButton::Middle)});
    ASSERT_TRUE(GameTestAccess::panning(made) && GameTestAccess::rotating(made));
    ASSERT_NE(GameTestAccess::orbit(made).panVelocity, (Orbit::Pair{0, 0}));
    log.clear();
    GameTestAccess::endCameraDrag(made);
    EXPECT_FALSE(GameTestAccess::panning(made));
    EXPECT_FALSE(GameTestAccess::rotating(made));
    EXPECT_EQ(GameTestAccess::rotationMarker(made), -1);
    EXPECT_EQ(GameTestAccess::orbit(made).panVelocity, (Orbit::Pair{0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"show cursor"}));

    // Ending again must do nothing: the cursor is shown only when a rotation had hidden it.
    log.clear();
    GameTestAccess::endCameraDrag(made);
    EXPECT_TRUE(log.empty()) << "no rotation, no cursor shown";
}

} // namespace
} // namespace app
