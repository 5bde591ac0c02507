/*
 * These tests change the size the scripted platform reports and call takeWindowSize, then check
 * the window size, the UI size derived from it and the menu's position. The fixture starts at 1600
 * x 1200 with a scale of 200, which gives a UI of 800 x 600. The menu's own size is also 800 x
 * 600, so it sits at (0, 0) until the window changes.
 */
#include "app/lot_ui/lot_ui.h"
#include "game_events_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace app::gametest {
namespace {

class WindowSizeTest : public GameEventsTest {
protected:
    // The options are set here because gameIn makes the game from them later.
    WindowSizeTest() {
        options.windowWidth = 1600;
        options.windowHeight = 1200;
        options.uiScale = 200;
    }

    // The main menu's description window, which moves with the menu.
    int addDescriptionWindow(Game& game) { return GameTestAccess::previewWindow(game) = addTopWindow(game); }
};

// At scale 2 a window of 2560 x 1600 gives a UI of 1280 x 800, and the menu lands at ((1280 - 800)
// / 2, (800 - 600) / 2) = (240, 100).
TEST_F(WindowSizeTest, takesANewWindowSizeIntoTheUiAndCentresTheMenu) {
    Game& made = gameIn(Place::menu);
    const int description = addDescriptionWindow(made);
    const wrn::ui::Screen& screen = GameTestAccess::screen(made);
    const int menu = GameTestAccess::menuWindow(made);
    ASSERT_EQ(made.uiSize(), (wrn::ui::Size{800, 600}));

    scripted.windowSize = {2560, 1600};
    made.takeWindowSize(false);
    EXPECT_EQ(GameTestAccess::windowSize(made), (std::pair<std::int32_t, std::int32_t>{2560, 1600}));
    EXPECT_EQ(made.uiScaleFactor(), 2.0f);
    EXPECT_EQ(made.uiSize(), (wrn::ui::Size{1280, 800}));
    EXPECT_EQ(screen.screenSize, (wrn::ui::Size{1280, 800}));
    EXPECT_EQ(made.menuPosition(), (wrn::ui::Point{240, 100}));
    EXPECT_EQ((wrn::ui::Point{screen.x(menu), screen.y(menu)}), (wrn::ui::Point{240, 100}));
    EXPECT_EQ((wrn::ui::Point{screen.x(description), screen.y(description)}), (wrn::ui::Point{240, 100}));
    EXPECT_EQ(spy.calls, std::vector<std::string>{"fitBackdrop"});
    ASSERT_NE(GameTestAccess::lotUi(made), nullptr);
    EXPECT_EQ(GameTestAccess::lotUi(made)->width, 1280);
    EXPECT_EQ(GameTestAccess::lotUi(made)->height, 800);
}

// Forcing overrides only the check for an equal size; a side of 0 or less is refused even when
// forced.
TEST_F(WindowSizeTest, changesNothingForASideBelowOneOrTheSameSizeUnlessForced) {
    Game& made = gameIn(Place::menu);
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    const int menu = GameTestAccess::menuWindow(made);
    const struct {
        const char* name;
        std::array<int, 2> size;
        bool force;
    } unchanged[] = {
        {"no width", {0, 800}, false},
        {"no height", {1280, 0}, true},
        {"a negative side", {-4, 900}, true},
        {"the same size", {1600, 1200}, false},
    };
    // One game serves all the rows, since none of them may change it.
    for (const auto& row : unchanged) {
        SCOPED_TRACE(row.name);
        screen.move(menu, 7, 9); // so that a centring would show
        scripted.windowSize = row.size;
        made.takeWindowSize(row.force);
        EXPECT_EQ(GameTestAccess::windowSize(made), (std::pair<std::int32_t, std::int32_t>{1600, 1200}));
        EXPECT_EQ(made.uiSize(), (wrn::ui::Size{800, 600}));
        EXPECT_EQ(screen.x(menu), 7);
        EXPECT_EQ(spy.calls, std::vector<std::string>{});
    }

    // The same size that was ignored above now moves the menu from (7, 9) back to (0, 0) and fits
    // the backdrop once.
    scripted.windowSize = {1600, 1200};
    made.takeWindowSize(true);
    EXPECT_EQ((wrn::ui::Point{screen.x(menu), screen.y(menu)}), (wrn::ui::Point{0, 0}));
    EXPECT_EQ(spy.calls, std::vector<std::string>{"fitBackdrop"});
}

// The differences are 799 - 800 = -1 and 601 - 600 = 1. Rounding down instead of toward zero would
// put the menu at x = -1.
TEST_F(WindowSizeTest, truncatesTheCentringTowardZeroWhenTheMenuIsWiderThanTheUi) {
    options.uiScale = 100;
    Game& made = gameIn(Place::menu);
    scripted.windowSize = {799, 601};
    made.takeWindowSize(false);
    EXPECT_EQ(made.uiSize(), (wrn::ui::Size{799, 601}));
    EXPECT_EQ(made.menuPosition(), (wrn::ui::Point{0, 0})) << "-1 / 2 and 1 / 2 both truncate to 0";
}

} // namespace
} // namespace app::gametest
