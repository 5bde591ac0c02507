#include "app/neighborhood/neighborhood_life.h"

#include "../game/game_events_fixture.h"
#include "app/camera/screen_ray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app::gametest {
namespace {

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

TEST(ScreenRay, meetsThePointItsScreenPointCameFrom) {
    wrn::render::Camera camera;
    camera.eye = {-30, -40, 60};
    camera.target = {5, 5, 0};
    camera.fovY = 0.8f;
    for (const std::array<float, 3> point :
         {std::array<float, 3>{5, 5, 0}, std::array<float, 3>{20, -3, 4}, std::array<float, 3>{-8, 30, 0}}) {
        const std::array<float, 2> pixel = screenPoint(camera, 1280, 800, point);
        const std::array<float, 3> ray = screenRay(camera, 1280, 800, pixel[0], pixel[1]);
        const float t = (point[2] - camera.eye[2]) / ray[2];
        EXPECT_NEAR(camera.eye[0] + ray[0] * t, point[0], 1e-2f);
        EXPECT_NEAR(camera.eye[1] + ray[1] * t, point[1], 1e-2f);
    }
}

// A shown neighborhood whose orbit looks at the middle of lot 1 (from 0 to 10 both ways, top 0) from the window's
// centre; lot 2 is east of it. The screen's answers about the lots are the test's.
class LotClicksTest : public GameTest {
protected:
    wrn::ui::Screen& screen() { return GameTestAccess::screen(*game); }
    int menu() { return GameTestAccess::menuWindow(*game); }

    static constexpr float kCentreX = 640;
    static constexpr float kCentreY = 400;

    Game& shown() {
        makeGame();
        Game::Built built;
        built.statistics.lotFootprints = {box(1, 0, 10, 0), box(2, 20, 30, 0)};
        built.uiContent.livedInLots = livedIn;
        GameTestAccess::showNeighborhood(*game, std::move(built));
        Orbit& orbit = GameTestAccess::orbit(*game);
        orbit.config.reset();
        orbit.focus = {5, 5, 0};
        orbit.heightOffset = 0;
        orbit.distance = 40;
        orbit.pitch = 0.9f;
        orbit.hasSnapshot = false;
        GameSeams& seams = GameTestAccess::seams(*game);
        seams.lotClickable = [this](std::uint32_t lot) { return lot != 0 && clickable; };
        seams.lotForSale = [this](std::uint32_t) { return forSale; };
        seams.binOpen = [this] { return binOpen; };
        seams.hideCard = [this] { notes.push_back("hide card"); };
        seams.enterLot = [this](std::uint32_t lot) { notes.push_back("enter " + std::to_string(lot)); };
        seams.forSaleBox = [this] { notes.push_back("for sale"); };
        seams.showCard = [this](std::uint32_t lot, wrn::ui::Point) { notes.push_back("card " + std::to_string(lot)); };
        seams.showTag = [](std::uint32_t, std::optional<std::array<float, 2>>) {};
        return *game;
    }
    void clickAt(std::uint64_t ns) {
        scripted.now = ns;
        GameTestAccess::lotClicked(*game, kCentreX, kCentreY);
    }
    void frameAt(std::uint64_t ns) {
        scripted.now = ns;
        GameTestAccess::frame(*game);
    }

    bool clickable = true;
    bool forSale = false;
    bool binOpen = false;
    std::vector<std::uint32_t> livedIn;
    std::vector<std::string> notes;
};

constexpr std::uint64_t kStart = 10'000'000'000;

TEST_F(LotClicksTest, theWindowsCentrePicksTheLotTheOrbitLooksAt) {
    Game& made = shown();
    scripted.mouse = {kCentreX, kCentreY};
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 1u);
}

TEST_F(LotClicksTest, clicksOpenCardsEnterLotsOrShowTheForSaleMessage) {
    const struct {
        const char* what;
        bool clickable;
        bool forSale;
        bool binOpen;
        bool livedIn;
        std::vector<std::uint64_t> clicks; // ns after the start
        std::vector<std::string> notes;
        std::uint32_t pending;
    } rows[] = {
        {"not clickable", false, false, false, true, {0}, {"hide card"}, 0},
        {"for sale, no bin open", true, true, false, false, {0, 100'000'000}, {"for sale", "for sale"}, 0},
        {"for sale with a bin open", true, true, true, false, {0, 100'000'000}, {"hide card", "enter 1"}, 0},
        {"lived-in, 250 ms apart", true, false, false, true, {0, 250'000'000}, {"hide card", "enter 1"}, 0},
        {"lived-in, too slow", true, false, false, true, {0, 250'000'001}, {}, 1},
        {"neither: only a new pending click", true, false, false, false, {0, 200'000'000}, {}, 1},
    };
    for (const auto& row : rows) {
        clickable = row.clickable;
        forSale = row.forSale;
        binOpen = row.binOpen;
        livedIn = row.livedIn ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{};
        notes.clear();
        shown();
        for (const std::uint64_t at : row.clicks)
            clickAt(kStart + at);
        EXPECT_EQ(notes, row.notes) << row.what;
        EXPECT_EQ(GameTestAccess::pendingLot(*game), row.pending) << row.what;
        game.reset();
    }
}

TEST_F(LotClicksTest, aSingleClicksCardOpens250MsAfterTheLastClick) {
    shown();
    clickAt(kStart);
    clickAt(kStart + 200'000'000); // neither lived-in nor for sale: the wait starts again
    frameAt(kStart + 450'000'000);
    EXPECT_TRUE(notes.empty());
    frameAt(kStart + 450'000'001);
    EXPECT_EQ(notes, std::vector<std::string>{"card 1"});
    frameAt(kStart + 900'000'000);
    EXPECT_EQ(notes.size(), 1u) << "shown once";
}

TEST_F(LotClicksTest, theCardWaitsWhileTheMenuIsVisibleOrTheQuitBoxIsOpen) {
    for (const bool menuShown : {true, false}) {
        notes.clear();
        shown();
        clickAt(kStart);
        if (menuShown)
            screen().setVisible(menu(), true);
        else
            GameTestAccess::quitBoxWindow(*game) = 7;
        frameAt(kStart + 300'000'000);
        EXPECT_TRUE(notes.empty()) << menuShown;
        game.reset();
    }
}

TEST_F(LotClicksTest, theTagAndCursorFollowTheLotUnderTheMouse) {
    Game& made = shown();
    GameTestAccess::uiScale(made) = 2;
    scripted.mouse = {kCentreX, kCentreY};
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::hoodCursor(made), 45);
    const std::array<float, 2> centre =
        screenPoint(GameTestAccess::orbit(made).camera(), 1280, 800, std::array<float, 3>{5, 5, -2});
    ASSERT_TRUE(GameTestAccess::tagPoint(made));
    EXPECT_FLOAT_EQ((*GameTestAccess::tagPoint(made))[0], centre[0] / 2) << "not truncated";
    EXPECT_FLOAT_EQ((*GameTestAccess::tagPoint(made))[1], centre[1] / 2);

    scripted.mouse = {2, 2}; // the sky
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::hoodCursor(made), 1);
    EXPECT_FALSE(GameTestAccess::tagPoint(made));

    scripted.mouse = {kCentreX, kCentreY};
    GameTestAccess::heldLeftButton(made) = true;
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 0u) << "no pick while the left button is held";
    GameTestAccess::heldLeftButton(made) = false;

    GameTestAccess::uiScale(made) = 1;
    screen().move(addTopWindow(made), 600, 380);
    ASSERT_TRUE(screen().over(kCentreX, kCentreY));
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 0u) << "no pick under a UI window";
}

TEST_F(LotClicksTest, scriptedMousePointsWinOverThePlatformsMouse) {
    options.timedMouseEvents = {{0, 1, kCentreX, kCentreY}};
    Game& made = shown();
    scripted.mouse = {2, 2};
    GameTestAccess::showLotTag(made);
    EXPECT_EQ(GameTestAccess::taggedLot(made), 1u);
}

} // namespace
} // namespace app::gametest
