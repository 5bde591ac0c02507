/*
 * Drives OptionsMenu on a test screen with an options box built from a script, and checks where
 * the windows end up. A page is loaded into the box, placed there hidden, and then opened, which
 * swaps it for the box's own part, checks its button and grows the box upward or in width if the
 * page needs it. Closing has to restore the earlier geometry exactly, since opening another page
 * begins with a close and measures from the result.
 */
#include "app/options/options_menu.h"

#include "support/live_panel_scripts.h"
#include "support/panel_screen.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace app {
namespace {

namespace panels = wrn::test::panels;

class OptionsMenuTest : public wrn::test::PanelScreen {
protected:
    // The order matters: the screen is opened before the box is added to it, and the menu gets the
    // box's window before a page is placed. The expected places below all start from the box's
    // (100, 200).
    void SetUp() override {
        PanelScreen::SetUp();
        open();
        box = addScript(panels::optionsBoxText(), 100, 200);
        menu.emplace(*screen);
        menu->menuWindow = box;
    }

    // A page loaded as the pages load theirs: at (0, 0) in the box, then placed.
    int page(int width, int height) {
        const int made = addScript(panels::optionsPageText(width, height), 0, 0, box);
        menu->placePage(made);
        return made;
    }
    // The index in the box's child list stands for the drawing order, so a window one index lower
    // lies just underneath. A window that isn't a child gives the list's length.
    std::ptrdiff_t drawnAt(int window) const {
        const std::vector<int>& parts = screen->children(box);
        return std::find(parts.begin(), parts.end(), window) - parts.begin();
    }
    // Every child's place on the screen but the pages'.
    std::map<int, wrn::ui::Point> partsOnScreen(std::initializer_list<int> pages) const {
        // Screen origins, not places inside the box: when the box rises by 40, its parts have to
        // move down by 40 inside it to stay still on the screen.
        std::map<int, wrn::ui::Point> places;
        for (int child : screen->children(box))
            if (std::find(pages.begin(), pages.end(), child) == pages.end()) places[child] = screen->origin(child);
        return places;
    }
    bool checked(std::uint32_t id) const { return screen->checked(screen->find(box, id)); }

    int box = -1;
    std::optional<OptionsMenu> menu;
};

TEST_F(OptionsMenuTest, aPlacedPageIsHiddenAtTheOwnPartsLeftAndDrawnJustUnderThePagesPart) {
    const int under = screen->find(box, OptionsMenu::kPagesUnder);
    const int placed = page(250, 60);
    EXPECT_FALSE(screen->visible(placed));
    EXPECT_EQ(screen->x(placed), panels::kOptionsOwnPartX);
    EXPECT_EQ(screen->y(placed), 0);
    EXPECT_EQ(drawnAt(placed) + 1, drawnAt(under));

    // A box without 0xA200 leaves a page where it was loaded, only hidden.
    screen->remove(under);
    // Loaded at x 7 rather than at the own part's left, so an unchanged x shows that the page
    // wasn't moved.
    const int loaded = addScript(panels::optionsPageText(250, 60), 7, 0, box);
    const std::ptrdiff_t order = drawnAt(loaded);
    menu->placePage(loaded);
    EXPECT_FALSE(screen->visible(loaded));
    EXPECT_EQ(screen->x(loaded), 7);
    EXPECT_EQ(drawnAt(loaded), order);
}

TEST_F(OptionsMenuTest, aTallerPageRaisesTheBoxAndCloseUndoesEveryMoveExactly) {
    // The page is 40 taller than the box, so the top goes from 200 to 160 while the height grows
    // by 40, and the bottom edge stays where it was.
    const int game = page(250, panels::kOptionsBoxHeight + 40);
    const auto before = partsOnScreen({game});
    menu->open(game, OptionsMenu::kGameButton);
    EXPECT_EQ(menu->raisedBy, 40);
    EXPECT_EQ(screen->y(box), 160);
    EXPECT_EQ(screen->x(box), 100);
    EXPECT_EQ(screen->height(box), panels::kOptionsBoxHeight + 40);
    EXPECT_EQ(screen->width(box), panels::kOptionsBoxWidth);
    EXPECT_EQ(partsOnScreen({game}), before);
    EXPECT_EQ(screen->origin(game).y, 160) << "the page rises with the top";
    EXPECT_TRUE(screen->visible(game));
    EXPECT_FALSE(screen->visible(screen->find(box, OptionsMenu::kOwnPart)));
    EXPECT_TRUE(checked(OptionsMenu::kGameButton));
    EXPECT_EQ(menu->openPage, game);

    menu->close();
    EXPECT_EQ(screen->y(box), 200);
    EXPECT_EQ(screen->height(box), panels::kOptionsBoxHeight);
    EXPECT_EQ(partsOnScreen({game}), before);
    EXPECT_EQ(screen->y(game), 0);
    EXPECT_FALSE(screen->visible(game));
    EXPECT_TRUE(screen->visible(screen->find(box, OptionsMenu::kOwnPart)));
    EXPECT_FALSE(checked(OptionsMenu::kGameButton));
    EXPECT_EQ(menu->openPage, -1);

    // With the children hidden, a second close that ran its steps again would show the own part,
    // and the last check would catch it.
    for (int child : screen->children(box))
        screen->setVisible(child, false);
    menu->close();
    EXPECT_EQ(screen->y(box), 200);
    EXPECT_FALSE(screen->visible(screen->find(box, OptionsMenu::kOwnPart))) << "a second close does nothing";
}

TEST_F(OptionsMenuTest, aPageNoTallerMovesNothingAndOnlyEverWidensTheBox) {
    const struct {
        // The box's width has to reach the page's right edge, kOptionsOwnPartX plus the page's
        // width, but doesn't drop below its own: 400 widens it, while 250 and 10 leave it alone.
        int width;
        int height;
        int boxWidth;
    } cases[] = {{250, panels::kOptionsBoxHeight, panels::kOptionsBoxWidth},
                 {250, 30, panels::kOptionsBoxWidth},
                 {400, 60, panels::kOptionsOwnPartX + 400},
                 {10, 10, panels::kOptionsBoxWidth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const int shown = page(c.width, c.height);
        const auto before = partsOnScreen({shown});
        menu->open(shown, OptionsMenu::kAudioButton);
        EXPECT_EQ(menu->raisedBy, 0);
        EXPECT_EQ(screen->y(box), 200);
        EXPECT_EQ(screen->height(box), panels::kOptionsBoxHeight);
        EXPECT_EQ(screen->width(box), c.boxWidth);
        EXPECT_EQ(partsOnScreen({shown}), before);
        menu->close();
        EXPECT_EQ(screen->width(box), panels::kOptionsBoxWidth);
        // Removed so that the next pass compares the box's own parts without a leftover page among
        // them.
        screen->remove(shown);
    }
}

TEST_F(OptionsMenuTest, openingAnotherPageClosesTheOpenOneFirst) {
    const int graphics = page(400, panels::kOptionsBoxHeight + 25);
    const int game = page(250, panels::kOptionsBoxHeight + 10);
    menu->open(graphics, OptionsMenu::kGraphicsButton);
    ASSERT_TRUE(checked(OptionsMenu::kGraphicsButton));
    menu->open(game, OptionsMenu::kGameButton);
    EXPECT_FALSE(screen->visible(graphics));
    // The box now stands at 190, so the hidden page is at y 10 inside it: it was shifted down with
    // the other parts.
    EXPECT_EQ(screen->origin(graphics).y, 200) << "where it was loaded, on the screen";
    EXPECT_FALSE(checked(OptionsMenu::kGraphicsButton));
    EXPECT_TRUE(checked(OptionsMenu::kGameButton));
    EXPECT_EQ(screen->width(box), panels::kOptionsBoxWidth) << "shrunk back before the game page opened";
    // 190 is 200 less the game page's 10. Measured from the graphics page's raised box, which
    // stood at 175, the result would be wrong.
    EXPECT_EQ(screen->y(box), 190);
    EXPECT_EQ(screen->height(box), panels::kOptionsBoxHeight + 10);
    menu->close();
    EXPECT_EQ(screen->y(box), 200);
}

// The page is placed while the menu still knows its box. After that, opening and closing still
// show and hide the page, but the box keeps its place.
TEST_F(OptionsMenuTest, withoutAMenuWindowNothingMoves) {
    const int game = page(250, 300);
    menu->menuWindow = -1;
    menu->open(game, OptionsMenu::kGameButton);
    EXPECT_TRUE(screen->visible(game));
    EXPECT_EQ(screen->y(game), 0);
    menu->close();
    EXPECT_FALSE(screen->visible(game));
    EXPECT_EQ(screen->y(box), 200);
}

} // namespace
} // namespace app
