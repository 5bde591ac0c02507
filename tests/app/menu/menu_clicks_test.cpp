/*
 * Drives the menu through simulated mouse clicks and scripted times, then checks which
 * neighborhood is opened, previewed or asked for. Some clicks go through the screen's mouse
 * handling by the fixture's click(), while others call menuClicked directly so that the menu's own
 * checks are reached whatever the screen lets through. Results are read from the captured log, the
 * screen's windows and modal handle, or calls recorded in the game's seams. Neighborhoods have to
 * be written before makeGame(), and the time has to be set before the frame that should see it.
 */
#include "app/menu/main_menu.h"

#include "../game/seam_spy.h"
#include "menu_fixture.h"

#include <gtest/gtest.h>

namespace app::gametest {
namespace {

constexpr std::uint64_t kMs = 1'000'000;

class MenuClicksTest : public MenuTest {
protected:
    // A frame at `at` ms after the start, so the loop's preview step sees the time, then the tile's button clicked.
    void clickTileAt(int tile, std::uint64_t at) {
        // The time and the frame come before the click, so a first click whose wait has run out by
        // `at` is settled before the new one arrives.
        scripted.now = start + at * kMs;
        GameTestAccess::frame(*game);
        click(inTile(tile, 0xA2));
    }
    std::uint64_t start = 0;
};

TEST_F(MenuClicksTest, aDoubleClickOpensATileAndALoneClickTurnsIntoItsPreview) {
    // With the second click at 200 ms the tile opens. At 300 ms the first click has already become
    // the preview, so nothing opens. Clicks on tiles 0 and 1 don't pair up: the later one wins,
    // and tile 1 is "Hood 2" because names count from 1.
    const struct {
        const char* name;
        std::vector<std::pair<int, std::uint64_t>> clicks; // tile, ms
        const char* opened;                                // the neighborhood opened, or none
        const char* previewed;                             // the preview's neighborhood, or none
    } cases[] = {
        {"one tile twice 200 ms apart", {{0, 0}, {0, 200}}, "N001", nullptr},
        {"one tile twice 300 ms apart", {{0, 0}, {0, 300}}, nullptr, "Hood 1"},
        {"two tiles within 250 ms", {{0, 0}, {1, 100}}, nullptr, "Hood 2"},
    };
    addHoods(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGame();
        // Times count from one second past wherever the scripted clock stands, so a case doesn't
        // depend on where the one before left it.
        start = scripted.now + 1000 * kMs;
        testing::internal::CaptureStdout();
        for (const auto& [tile, at] : c.clicks)
            clickTileAt(tile, at);
        // A frame long after the last click gives a click that still waits the chance to turn into
        // its preview.
        scripted.now = start + 1000 * kMs;
        GameTestAccess::frame(*game);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.opened)
            EXPECT_TRUE(wrn::test::hasLogLine(out, "step", std::string("opening neighborhood ") + c.opened)) << out;
        else
            EXPECT_EQ(out.find("opening neighborhood"), std::string::npos) << out;
        EXPECT_EQ(screen().visible(preview()), c.previewed != nullptr);
        if (c.previewed) {
            EXPECT_EQ(screen().text(inPreview(0x2003)), c.previewed);
            EXPECT_EQ(screen().modal, preview());
        }
        EXPECT_FALSE(GameTestAccess::firstClickWaits(*game)) << "no click still waits";
        game.reset();
    }
}

TEST_F(MenuClicksTest, withThePreviewUpOnlyItsTwoButtonsCount) {
    // Four neighborhoods make a second page, so a page that stays 0 below is due to the preview
    // and not to a short list.
    addHoods(4);
    Game& made = makeGame();
    GameTestAccess::chosenNeighborhood(made) = 1;
    GameTestAccess::showPreview(made);
    GameTestAccess::menuClicked(made, inMenu(kNextPage), kNextPage);
    EXPECT_EQ(GameTestAccess::page(made), 0) << "the page buttons don't count under the preview";
    // 162 is 0xA2, the tile button that clickTileAt presses. Under the preview it must not even be
    // noted as a first click.
    GameTestAccess::menuClicked(made, inTile(0, 0xA2), 162);
    EXPECT_FALSE(GameTestAccess::firstClickWaits(made));

    // What the description holds when the preview closes is the neighborhood's description from then on.
    GameTestAccess::previewDescription(made).setText(screen(), "Typed by the player");
    // Button 179 closes the preview without opening anything; 178 further down opens the chosen
    // neighborhood, index 1, which is "N002".
    click(inPreview(179));
    EXPECT_FALSE(screen().visible(preview()));
    EXPECT_EQ(screen().modal, -1);
    EXPECT_EQ(GameTestAccess::neighborhoods(made).at(1).description, "Typed by the player");
    GameTestAccess::showPreview(made);
    EXPECT_EQ(screen().text(inPreview(0x2002)), "Typed by the player");

    testing::internal::CaptureStdout();
    click(inPreview(178));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "opening neighborhood N002")) << out;
}

TEST_F(MenuClicksTest, thePageButtonsPageOnlyWithinTheList) {
    addHoods(4);
    Game& made = makeGame();
    // Three tiles fit a page, so four neighborhoods give pages 0 and 1. Previous on page 0 and
    // next on page 1 leave the page as it is.
    const struct {
        std::uint32_t button;
        std::int32_t page;
    } steps[] = {{kPreviousPage, 0}, {kNextPage, 1}, {kNextPage, 1}, {kPreviousPage, 0}};
    for (const auto& step : steps) {
        GameTestAccess::menuClicked(made, inMenu(step.button), step.button);
        EXPECT_EQ(GameTestAccess::page(made), step.page);
    }
    // The same button through a real press and release. Page 1 starts with the fourth neighborhood
    // in tile 0.
    click(inMenu(kNextPage));
    EXPECT_EQ(GameTestAccess::page(made), 1);
    EXPECT_EQ(screen().text(inTile(0, 0xA5)), "Hood 4");
}

TEST_F(MenuClicksTest, theQuitButtonsAskForTheQuitBox) {
    Game& made = makeGame();
    std::vector<std::string> asked;
    GameTestAccess::seams(made).openQuitBox = [&](bool offerSaving, bool leaving) {
        // A bool prints as 0 or 1, so "00" means neither saving nor leaving was passed as true.
        asked.push_back(std::to_string(offerSaving) + std::to_string(leaving));
    };
    click(screen().find(inMenu(kHiddenOverGame), 165)); // a tile's name box has that id too
    GameTestAccess::menuClicked(made, -1, 164);         // the menu isn't over a game: nothing
    EXPECT_EQ(asked, std::vector<std::string>{"00"});
}

} // namespace
} // namespace app::gametest

namespace app::gametest {
namespace {

TEST_F(MenuClicksTest, onALotTheMenusChoiceAsksToLeaveForIt) {
    addHoods(2);
    Game& made = makeGame();
    SeamSpy spy;
    spy.attach(GameTestAccess::seams(made));
    GameTestAccess::lotPlayed(made) = true;
    GameTestAccess::lotShown(made) = true;
    GameTestAccess::showChooser(made);
    // The clock doesn't move between the two clicks, so they count as a double click on tile 1.
    click(inTile(1, 0xA2));
    click(inTile(1, 0xA2));
    EXPECT_EQ(spy.calls, std::vector<std::string>{"askToLeave 1"});
    EXPECT_FALSE(screen().visible(menu())) << "the chooser closed";

    GameTestAccess::showChooser(made);
    GameTestAccess::chosenNeighborhood(made) = 0;
    GameTestAccess::showPreview(made);
    click(inPreview(178));
    // The spy keeps its earlier entry, so the list holds both requests in order: tile 1 by double
    // click, then index 0 from the preview.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"askToLeave 1", "askToLeave 0"}));
    EXPECT_FALSE(screen().visible(preview()));
    EXPECT_FALSE(screen().visible(menu()));
    EXPECT_EQ(screen().modal, -1);
}

} // namespace
} // namespace app::gametest
