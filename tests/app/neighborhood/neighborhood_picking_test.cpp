/*
 * Follows a mouse point from the window to a lot and on to what a click, a hover or a held camera
 * button does with it. The first two tests check picking and the screen ray as plain functions.
 * The fixture then shows two lots under a fixed orbit, so that the window's centre falls on lot 1,
 * and moves time by setting scripted.now in nanoseconds. A click enters the lot, shows the
 * for-sale message or leaves a pending lot, whose card a later frame opens. Cards, lived-in lots
 * and options are read while the neighborhood is shown, so tests fill them first.
 */
#include "app/neighborhood/neighborhood_life.h"

#include "../game/game_events_fixture.h"
#include "../neighborhood_ui/neighborhood_screen_fixture.h"
#include "app/camera/screen_ray.h"
#include "support/program_output.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app::gametest {
namespace {

// The y range is fixed at 0 to 10, so the cases differ along x and in the height of the top.
wrn::scene::LotFootprint box(std::uint32_t lot, float fromX, float toX, float top) {
    wrn::scene::LotFootprint footprint;
    footprint.lotId = lot;
    footprint.fromX = fromX;
    footprint.toX = toX;
    footprint.fromY = 0;
    footprint.toY = 10;
    footprint.topHeight = top;
    return footprint;
}

// Tops are compared by distance along the ray: from the eye at height 50, a top at 8 is 42 away
// and one at 5 is 45 away, so lot 2 wins. The slanted ray reaches the ground after 50 steps at x =
// 5 + 0.3 * 50 = 20, just on the far box's from edge, which counts as inside while a to edge
// doesn't. A top at distance 0 is no hit, and 0 stands for no lot.
TEST(PickLot, theNearestBoxTopUnderTheRayWins) {
    const std::array<float, 3> eye{5, 5, 50};
    const std::array<float, 3> down{0, 0, -1};
    const struct {
        const char* what;
        std::vector<wrn::scene::LotFootprint> boxes;
        std::array<float, 3> eye;
        std::array<float, 3> ray;
        std::uint32_t lot;
    } rows[] = {
        {"the higher top is nearer", {box(1, 0, 10, 5), box(2, 0, 10, 8)}, eye, down, 2},
        {"the first of equal tops", {box(1, 0, 10, 5), box(2, 0, 10, 5)}, eye, down, 1},
        {"a ray level with the ground", {box(1, 0, 10, 5)}, eye, {1, 0, 0.0000009f}, 0},
        {"a top behind the eye", {box(1, 0, 10, 5)}, eye, {0, 0, 1}, 0},
        {"a top at the eye's height", {box(1, 0, 10, 50)}, eye, down, 0},
        {"x from is inside", {box(1, 5, 10, 0)}, eye, down, 1},
        {"x to is outside", {box(1, 0, 5, 0)}, eye, down, 0},
        {"a box the ray misses", {box(1, 20, 30, 0), box(2, 0, 10, 0)}, eye, down, 2},
        {"a slanted ray reaches the far box", {box(1, 0, 10, 0), box(2, 20, 30, 0)}, eye, {0.3f, 0, -1}, 2},
        {"no boxes", {}, eye, down, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(pickLot(row.boxes, row.eye, row.ray), row.lot) << row.what;
}

// A round trip: the point is projected to a pixel and a ray is sent back through that pixel. Two
// of the points lie away from the camera's target, so an error in aspect or field of view would
// show.
TEST(ScreenRay, meetsThePointItsScreenPointCameFrom) {
    wrn::render::Camera camera;
    camera.eye = {-30, -40, 60};
    camera.target = {5, 5, 0};
    camera.fovY = 0.8f;
    for (const std::array<float, 3> point :
         {std::array<float, 3>{5, 5, 0}, std::array<float, 3>{20, -3, 4}, std::array<float, 3>{-8, 30, 0}}) {
        const std::array<float, 2> pixel = screenPoint(camera, 1280, 800, point);
        const std::array<float, 3> ray = screenRay(camera, 1280, 800, pixel[0], pixel[1]);
        // Stretches the ray to the point's height, so the check doesn't need a ray of length one.
        // The eye is above all three points, so ray[2] isn't zero.
        const float t = (point[2] - camera.eye[2]) / ray[2];
        EXPECT_NEAR(camera.eye[0] + ray[0] * t, point[0], 1e-2f);
        EXPECT_NEAR(camera.eye[1] + ray[1] * t, point[1], 1e-2f);
    }
}

// A shown neighborhood whose orbit looks at the middle of lot 1 (from 0 to 10 both ways, top 0) from the window's
// centre; lot 2 is east of it. The game's own neighborhood screen, over the screen's scripts, holds the test's cards
// and decides which lot is clickable or for sale; entering a lot and the for-sale message are noted.
class LotClicksTest : public GameTest {
protected:
    // The UI files are written in the constructor because the game made in shown() needs them in
    // place.
    LotClicksTest() { writeMenuAndHoodUi(); }

    // This and the helpers below reach into the game, so they can be used after shown() and until
    // game.reset().
    wrn::ui::Screen& screen() { return GameTestAccess::screen(*game); }
    NeighborhoodUi& hoodUi() { return GameTestAccess::hoodUi(*game); }
    NeighborhoodUiProbe probe() { return {hoodUi()}; }
    int menu() { return GameTestAccess::menuWindow(*game); }

    // Half of the 1280 x 800 window that the tests project into.
    static constexpr float kCentreX = 640;
    static constexpr float kCentreY = 400;

    // Makes a new game on each call and hands it copies of cards and livedIn, so changes to those
    // fields after the call don't reach the screen.
    Game& shown() {
        makeGame();
        Game::Built built;
        built.statistics.lotFootprints = {box(1, 0, 10, 0), box(2, 20, 30, 0)};
        built.uiContent.livedInLots = livedIn;
        built.uiContent.cards = cards;
        GameTestAccess::showNeighborhood(*game, std::move(built));
        // Set after showing, because showing puts the build's camera into the game and would
        // overwrite these values.
        Orbit& orbit = GameTestAccess::orbit(*game);
        orbit.config.reset();
        orbit.focus = {5, 5, 0};
        orbit.heightOffset = 0;
        orbit.distance = 40;
        orbit.pitch = 0.9f;
        orbit.hasSnapshot = false;
        GameSeams& seams = GameTestAccess::seams(*game);
        // Both seams are replaced, so entering a lot or showing the message leaves a note in order
        // and has no other effect.
        seams.enterLot = [this](std::uint32_t lot) { notes.push_back("enter " + std::to_string(lot)); };
        seams.forSaleBox = [this] { notes.push_back("for sale"); };
        return *game;
    }
    // Goes straight to the click handler at the window's centre, with no frame run, so a pending
    // click stays pending until frameAt.
    void clickAt(std::uint64_t ns) {
        scripted.now = ns;
        GameTestAccess::lotClicked(*game, kCentreX, kCentreY);
    }
    void frameAt(std::uint64_t ns) {
        scripted.now = ns;
        GameTestAccess::frame(*game);
    }
    // The pointer glow's place and size: it spans from the card to the point it points at.
    std::array<int, 4> pointerGlow() {
        const int glow = probe().pointerGlow();
        return {screen().x(glow), screen().y(glow), screen().width(glow), screen().height(glow)};
    }

    NeighborhoodUi::Cards cards;
    std::vector<std::uint32_t> livedIn;
    std::vector<std::string> notes;
};

// Ten seconds in nanoseconds; the tests add their click and frame times to it.
constexpr std::uint64_t kStart = 10'000'000'000;

// The click tests rely on this: their clicks at the centre mean lot 1 only while this orbit looks
// at it.
TEST_F(LotClicksTest, theWindowsCentrePicksTheLotTheOrbitLooksAt) {
    Game& made = shown();
    scripted.mouse = {kCentreX, kCentreY};
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 1u);
}

// Two clicks up to 250,000,000 ns apart enter a lived-in lot, and one nanosecond more leaves just
// a pending click. A lot for sale gives its message on each click while no bin is open, but is
// entered by a double click with one open. A community lot is clickable with the lots bin open,
// yet a double click doesn't enter it. Lot 1 without a card can't be clicked even when it is lived
// in.
TEST_F(LotClicksTest, theScreensCardsDecideWhetherClicksOpenCardsEnterLotsOrShowTheForSaleMessage) {
    using Bin = NeighborhoodUi::Bin;
    using ::app::test::communityCard;
    using ::app::test::familyCard;
    using ::app::test::forSaleCard;
    const std::optional<NeighborhoodUi::LotCard> none;
    const struct {
        const char* what;
        std::optional<NeighborhoodUi::LotCard> card; // lot 1's
        Bin bin;
        bool livedIn;
        std::vector<std::uint64_t> clicks; // ns after the start
        std::vector<std::string> notes;
        std::uint32_t pending;
        std::uint32_t cardAfter; // lot 2's card is shown before the clicks
    } rows[] = {
        {"no card: not clickable", none, Bin::none, true, {0}, {}, 0, 0},
        {"a community lot with no lots bin", communityCard("Park", ""), Bin::families, false, {0}, {}, 0, 0},
        {"for sale, no bin open",
         forSaleCard("Lot", 1000, 900),
         Bin::none,
         false,
         {0, 100'000'000},
         {"for sale", "for sale"},
         0,
         2},
        {"for sale with a bin open",
         forSaleCard("Lot", 1000, 900),
         Bin::families,
         false,
         {0, 100'000'000},
         {"enter 1"},
         0,
         0},
        {"lived-in, 250 ms apart",
         familyCard("Pleasant", "Home", 20000, ""),
         Bin::none,
         true,
         {0, 250'000'000},
         {"enter 1"},
         0,
         0},
        {"lived-in, too slow", familyCard("Pleasant", "Home", 20000, ""), Bin::none, true, {0, 250'000'001}, {}, 1, 2},
        {"neither: only a new pending click", communityCard("Park", ""), Bin::lots, false, {0, 200'000'000}, {}, 1, 2},
    };
    for (const auto& row : rows) {
        cards.clear();
        // With no card in the row, lot 1 is left out of the map altogether, which is the case of
        // the first row.
        if (row.card) cards[1] = *row.card;
        cards[2] = familyCard("Other", "Next door", 100, "");
        livedIn = row.livedIn ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{};
        notes.clear();
        shown();
        hoodUi().showBin(row.bin);
        // Opened beforehand to show what a click does to another lot's card: shownLot ends at 2 if
        // it was left alone and at 0 if it was closed.
        hoodUi().showCard(2, 900, 400);
        ASSERT_EQ(hoodUi().shownLot, 2u);
        for (const std::uint64_t at : row.clicks)
            clickAt(kStart + at);
        EXPECT_EQ(notes, row.notes) << row.what;
        EXPECT_EQ(GameTestAccess::pendingLot(*game), row.pending) << row.what;
        EXPECT_EQ(hoodUi().shownLot, row.cardAfter) << row.what;
        game.reset();
    }
}

// The clicks come at 0 and 200 ms, so the wait runs from the second and the card is due after 450
// ms. At exactly 450 ms it is still closed; one nanosecond later it opens, as the wait must be
// exceeded.
TEST_F(LotClicksTest, aSingleClicksCardOpens250MsAfterTheLastClickAndFollowsItsLot) {
    cards[1] = ::app::test::familyCard("Pleasant", "Home", 20000, ""); // not in the lived-in list
    Game& made = shown();
    clickAt(kStart);
    clickAt(kStart + 200'000'000); // neither lived-in nor for sale: the wait starts again
    frameAt(kStart + 450'000'000);
    EXPECT_EQ(hoodUi().shownLot, 0u);
    frameAt(kStart + 450'000'001);
    ASSERT_EQ(hoodUi().shownLot, 1u);
    const int card = probe().card();
    EXPECT_TRUE(screen().visible(card));
    // The card's place is checked against the lot's centre on the UI, with the same cardX the
    // screen code offers, so no pixel number is fixed here.
    const std::optional<wrn::ui::Point> centre = GameTestAccess::lotCentreOnUi(made, 1);
    ASSERT_TRUE(centre);
    EXPECT_EQ(screen().x(card), neighborhood_ui_detail::cardX(centre->x, screen().width(card), 1280))
        << "beside the lot's centre";
    EXPECT_EQ(GameTestAccess::pendingLot(made), 0u);

    // Kept to compare with: the glow must be the same after a frame with a still camera and differ
    // once the camera has moved.
    const std::array<int, 4> pointing = pointerGlow();
    frameAt(kStart + 500'000'000);
    EXPECT_EQ(pointerGlow(), pointing) << "the lot stayed where it was";
    Orbit& orbit = GameTestAccess::orbit(made);
    orbit.focus = {-5, 5, 0}; // the lot moves right on the screen
    orbit.goal.reset();
    frameAt(kStart + 550'000'000);
    EXPECT_NE(pointerGlow(), pointing) << "the pointer glow follows its lot";
    EXPECT_EQ(hoodUi().shownLot, 1u);
}

// At 300 ms the 250 ms wait is over, so only the visible menu or the quit box holds the card back.
// The quit box is stood in for by setting its window number.
TEST_F(LotClicksTest, theCardWaitsWhileTheMenuIsVisibleOrTheQuitBoxIsOpen) {
    cards[1] = ::app::test::familyCard("Pleasant", "Home", 20000, "");
    for (const bool menuShown : {true, false}) {
        shown();
        clickAt(kStart);
        if (menuShown)
            screen().setVisible(menu(), true);
        else
            GameTestAccess::quitBoxWindow(*game) = 7;
        frameAt(kStart + 300'000'000);
        EXPECT_EQ(hoodUi().shownLot, 0u) << menuShown;
        game.reset();
    }
}

TEST_F(LotClicksTest, theTagAndCursorFollowTheLotUnderTheMouse) {
    cards[1] = ::app::test::familyCard("Pleasant", "Home", 20000, "");
    Game& made = shown();
    // At scale 2 the mouse still counts window pixels while the tag is placed in UI units, so the
    // expected point is the projected pixel divided by 2.
    GameTestAccess::uiScale(made) = 2;
    scripted.mouse = {kCentreX, kCentreY};
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::hoodCursor(made), 45);
    // The tag hangs at the middle of lot 1 at height -2, below the lot's top at 0.
    const std::array<float, 2> centre =
        screenPoint(GameTestAccess::orbit(made).camera(), 1280, 800, std::array<float, 3>{5, 5, -2});
    ASSERT_TRUE(GameTestAccess::tagPoint(made));
    EXPECT_FLOAT_EQ((*GameTestAccess::tagPoint(made))[0], centre[0] / 2) << "not truncated";
    EXPECT_FLOAT_EQ((*GameTestAccess::tagPoint(made))[1], centre[1] / 2);
    const int tag = probe().tag();
    EXPECT_TRUE(screen().visible(tag)) << "the screen's tag over lot 1";
    EXPECT_EQ(probe().tagLot(), 1u);
    // The point keeps its fraction but a window sits on whole units, so the middle of the tag is
    // compared with the rounded value.
    EXPECT_EQ(screen().x(tag) + screen().width(tag) / 2, std::lround(centre[0] / 2)) << "centred on the point";

    // The ray through this corner meets no lot, so the cursor changes from 45 to 1 and the tag and
    // its point go away.
    scripted.mouse = {2, 2}; // the sky
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::hoodCursor(made), 1);
    EXPECT_FALSE(GameTestAccess::tagPoint(made));
    EXPECT_FALSE(screen().visible(tag));

    // Back over lot 1, where a pick would succeed, so the held button alone explains the missing
    // tag.
    scripted.mouse = {kCentreX, kCentreY};
    GameTestAccess::heldLeftButton(made) = true;
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 0u) << "no pick while the left button is held";
    GameTestAccess::heldLeftButton(made) = false;

    // Back to scale 1, so the window's place and the mouse point are in the same units. The
    // assertion after the move makes sure the new window really covers the centre.
    GameTestAccess::uiScale(made) = 1;
    screen().move(addTopWindow(made), 600, 380);
    ASSERT_TRUE(screen().over(kCentreX, kCentreY));
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 0u) << "no pick under a UI window";
}

// The scripted point is on lot 1 and the platform's mouse is on the sky, so tagging lot 1 shows
// which of the two was used.
TEST_F(LotClicksTest, scriptedMousePointsWinOverThePlatformsMouse) {
    options.timedMouseEvents = {{0, 1, kCentreX, kCentreY}};
    Game& made = shown();
    scripted.mouse = {2, 2};
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 1u);
}

// The screen's held camera buttons drive the orbit each frame: 3 and 4 zoom in and out, 1 and 2 turn one way and
// the other, the other way round under "rotateCameraZora1Mode".
TEST_F(LotClicksTest, heldCameraButtonsZoomAndTurnTheOrbit) {
    // The button is an index from 0, while the screen reports held buttons from 1, with 0 left for
    // none. The last row repeats the first turning button with the mode on and expects the
    // opposite direction.
    const struct {
        std::size_t button;
        bool swapped;
        int zoom;
        int turn;
    } rows[] = {{2, false, -1, 0}, {3, false, 1, 0}, {0, false, 0, -1}, {1, false, 0, 1}, {0, true, 0, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "button " << row.button + 1 << (row.swapped ? " swapped" : ""));
        Game& made = shown();
        GameTestAccess::rotateCameraZora1Mode(made) = row.swapped;
        Orbit& orbit = GameTestAccess::orbit(made);
        // Each goal starts at the orbit's present value, so the orbit has no movement left over
        // and a changed goal comes from the button.
        orbit.goal = orbit.focus;
        orbit.steppedZoomOnXZ = true;
        orbit.zoomGoal = orbit.distance;
        orbit.yawGoal = orbit.yaw;
        const float zoom = orbit.zoomGoal;
        const float yaw = orbit.yawGoal;
        const int button = screen().find(probe().bar(), wrn::test::hood_ui::kCameraButtons[row.button]);
        // A button's own position is relative to its parent window, while the mouse needs a place
        // on the whole screen.
        const std::array<std::int32_t, 2> at = neighborhood_ui_detail::absolutePlace(screen(), button);
        // The pointer is first moved over the button with nothing pressed, so the next call is a
        // fresh press on it.
        screen().mouse(at[0] + 5, at[1] + 5, false, 0);
        screen().mouse(at[0] + 5, at[1] + 5, true, 0.1);
        ASSERT_EQ(hoodUi().heldCameraButton(), static_cast<std::int32_t>(row.button + 1));
        // Three frames, 50 ms apart, give the held button time to move the goals.
        for (int k = 1; k <= 3; ++k)
            frameAt(kStart + k * 50'000'000ull);
        EXPECT_EQ(orbit.zoomButtonDirection, row.zoom);
        EXPECT_EQ(orbit.rotateButtonDirection, row.turn);
        if (row.zoom != 0) {
            // For zooming in, this comparison would also hold if the goal hadn't moved at all, so
            // the next line checks that it did.
            EXPECT_EQ(orbit.zoomGoal > zoom, row.zoom > 0) << "zoomed out, or in";
            EXPECT_NE(orbit.zoomGoal, zoom);
        }
        if (row.turn != 0) {
            EXPECT_NE(orbit.yawGoal, yaw) << "turned";
        }

        // Letting go is seen by the next frame, which sets both directions back to 0.
        screen().mouse(at[0] + 5, at[1] + 5, false, 0.2);
        frameAt(kStart + 200'000'000);
        EXPECT_EQ(orbit.zoomButtonDirection, 0) << "let go";
        EXPECT_EQ(orbit.rotateButtonDirection, 0);
        game.reset();
    }
}

// The plain options and the graphics options open the box without a message; the game and audio
// options open it and also log that their page can't be shown. The box and the bins exclude each
// other in these rows.
TEST_F(LotClicksTest, theBinOptionOpensABinOrTheOptionsBoxWhenTheNeighborhoodIsShown) {
    using Bin = NeighborhoodUi::Bin;
    const struct {
        const char* bin;
        Bin open;
        bool options;
        const char* page;
    } rows[] = {{"", Bin::none, false, nullptr},
                {"families", Bin::families, false, nullptr},
                {"lots", Bin::lots, false, nullptr},
                {"options", Bin::none, true, nullptr},
                {"gameoptions", Bin::none, true, "Game Options"},
                {"audiooptions", Bin::none, true, "Audio"},
                {"graphicsoptions", Bin::none, true, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bin);
        // Set before shown(), because the option is acted on while the neighborhood is being
        // shown, inside the capture.
        options.bin = row.bin;
        testing::internal::CaptureStdout();
        shown();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(hoodUi().bin, row.open);
        EXPECT_EQ(screen().visible(probe().familiesBin()), row.open == Bin::families);
        EXPECT_EQ(screen().visible(probe().lotsBin()), row.open == Bin::lots);
        EXPECT_EQ(screen().visible(probe().optionsBox()), row.options);
        // Compares two truths, so it fails both when an expected message is absent and when an
        // unexpected one appears; the exact page name is checked below.
        EXPECT_EQ(out.find("page isn't part of this version yet") != std::string::npos, row.page != nullptr) << out;
        if (row.page) {
            EXPECT_TRUE(wrn::test::hasLogLine(
                out, "info", std::string("the options' ") + row.page + " page isn't part of this version yet"))
                << out;
        }
        game.reset();
    }
}

} // namespace
} // namespace app::gametest
