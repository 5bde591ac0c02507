/*
 * Runs QueuePanel over a window tree built from small scripts and pictures, then reads back where
 * its icons stand, which child windows show and which textures were painted. A test attaches the
 * panel through the fixture, hands show() the complete list of items and looks up the icon that
 * took a given id. Calling show() again with a shorter list frees icons, and it also moves the
 * remaining ones towards their new slots. Time is therefore a fixture value that the tests step by
 * hand between calls.
 */
#include "app/panels/queue_panel.h"

#include "support/panel_screen.h"
#include "support/panel_scripts.h"
#include "support/ui_package.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Item = QueuePanel::Item;
using namespace std::chrono_literals;

class QueuePanelTest : public wrn::test::PanelScreen {
protected:
    // The panel attached over the queue's pictures and the given scripts, on a set clock, shown.
    void attach(const std::string& templates, const std::string& constants = "") {
        std::vector<wrn::test::RawEntry> resources = panels::queuePictures();
        resources.push_back(wrn::test::scriptEntry(panels::kScriptGroup, panels::kQueueTemplatesScript, templates));
        // With no constants text the entry is left out altogether, so the panel runs on its
        // defaults, such as the location 60, 10.
        if (!constants.empty())
            resources.push_back(wrn::test::scriptEntry(panels::kScriptGroup, panels::kQueueConstantsScript, constants));
        open(resources);
        // The lambda reads the member on every call, so adding to now is all a test does to let
        // time pass. It is set before attach() so that no reading comes from another clock, which
        // would make slide distances depend on the speed of the machine.
        panel.clock = [this] { return now; };
        panel.attach(*screen);
        panel.setVisible(true);
    }

    // Skips icons that aren't in use, because a freed icon stays in panel.icons for later reuse
    // and may still carry an id. A missing id throws, which fails the test at once instead of
    // handing back a wrong icon.
    QueuePanel::Icon& iconOf(int id) {
        for (QueuePanel::Icon& icon : panel.icons)
            if (icon.inUse && icon.id == id) return icon;
        throw std::logic_error("no icon");
    }
    // Each icon owns a row window and a column window, and its column flag says which of the two
    // stands for it. Positions and marks have to be read from that one, as the other is hidden.
    int shownWindow(int id) {
        const QueuePanel::Icon& icon = iconOf(id);
        return icon.column ? icon.columnWindow : icon.rowWindow;
    }
    wrn::ui::Point placeOf(int id) { return screen->origin(shownWindow(id)); }
    bool childShown(int window, std::uint32_t child) { return screen->visible(screen->find(window, child)); }

    // Plain row items without a picture. After id and picture the three flags are running, cancel
    // and column, in that order, which matters where tests write out an Item in full.
    static std::vector<Item> row(std::initializer_list<int> ids) {
        std::vector<Item> items;
        for (int id : ids)
            items.push_back({id, nullptr, false, false, false, "Tip " + std::to_string(id)});
        return items;
    }

    QueuePanel panel;
    QueuePanel::Clock::time_point now{std::chrono::seconds(100)};
};

TEST_F(QueuePanelTest, constantsAndTemplatesReplaceTheDefaults) {
    attach(panels::queueTemplatesText(true, {"kAnimationSteps=4"}, 60),
           panels::queueConstantsText({"kLocationX=70", "kLocationY=12", "kIconMarginX=3"}));
    EXPECT_EQ(panel.layout.x, 70);
    EXPECT_EQ(panel.layout.y, 12);
    EXPECT_EQ(panel.layout.marginX, 3);
    EXPECT_EQ(panel.layout.iconWidth, 51);
    EXPECT_EQ(panel.layout.iconHeight, 52);
    // Neither script text sets this one here, so it shows that reading some constants leaves the
    // others at their defaults.
    EXPECT_EQ(panel.layout.gapY, 8);
    EXPECT_EQ(panel.animationSteps, 4);
    EXPECT_EQ(panel.animationDelta, 1.0f);
    EXPECT_EQ(panel.rowMask.width, static_cast<std::uint32_t>(panels::kQueuePictureWidth));
    EXPECT_EQ(panel.columnTemplate.size(), 1u);
}

// Both bad forms are covered: 7.5 is a number but not whole, and x is no number. Each leaves its
// own default, 60 and 10. Leaving out the column template drops the row template too, so the panel
// has nothing to build icons from.
TEST_F(QueuePanelTest, aConstantThatIsNotAWholeNumberKeepsItsDefaultAndWithoutTheColumnNothingShows) {
    attach(panels::queueTemplatesText(false), panels::queueConstantsText({"kLocationX=7.5", "kLocationY=x"}));
    EXPECT_EQ(panel.layout.x, 60);
    EXPECT_EQ(panel.layout.y, 10);
    EXPECT_EQ(panel.layout.iconWidth, 51) << "without both templates their sizes aren't read";
    EXPECT_TRUE(panel.rowTemplate.empty());
    // Comparing the list of top-level windows catches a window made and then forgotten, which an
    // empty icons list alone would miss.
    const std::vector<int> before = screen->topLevel;
    panel.show(row({1, 2}));
    EXPECT_TRUE(panel.icons.empty());
    EXPECT_EQ(screen->topLevel, before);
}

// Row slots lie 56 apart (60, 116, 172). The column hangs under the first row slot and steps by
// the icon height of 52, so its items stand at y 10 + 52 = 62 and 62 + 52 = 114.
TEST_F(QueuePanelTest, rowAndColumnItemsStandInTheirSlotsWithTheirMarksAndTips) {
    attach(panels::queueTemplatesText());
    std::vector<Item> items = row({1, 2, 3});
    panel.show(items);
    EXPECT_EQ(placeOf(1), (wrn::ui::Point{60, 10}));
    EXPECT_EQ(placeOf(2), (wrn::ui::Point{116, 10}));
    EXPECT_EQ(placeOf(3), (wrn::ui::Point{172, 10}));
    EXPECT_TRUE(childShown(shownWindow(1), kQueueNothingBelow));
    EXPECT_FALSE(childShown(shownWindow(1), kQueueMoreBelow));

    // Item 4 is running and item 5 is being cancelled, both in the column. As 4 has 5 beneath it
    // and 5 is last, they also cover both states of the more-below mark.
    items.push_back({4, nullptr, true, false, true, "Column 4"});
    items.push_back({5, nullptr, false, true, true, "Column 5"});
    panel.show(items);
    EXPECT_EQ(placeOf(4), (wrn::ui::Point{60, 62}));
    EXPECT_EQ(placeOf(5), (wrn::ui::Point{60, 114}));
    EXPECT_FALSE(screen->visible(iconOf(4).rowWindow));
    EXPECT_TRUE(screen->visible(iconOf(4).columnWindow));
    EXPECT_TRUE(childShown(shownWindow(1), kQueueMoreBelow)) << "the first row slot has a column below";
    EXPECT_FALSE(childShown(shownWindow(1), kQueueNothingBelow));
    EXPECT_TRUE(childShown(shownWindow(4), kQueueMoreBelow));
    EXPECT_TRUE(childShown(shownWindow(5), kQueueNothingBelow));
    EXPECT_FALSE(childShown(shownWindow(2), kQueueMoreBelow));
    EXPECT_TRUE(childShown(shownWindow(4), kQueueRunningMark));
    EXPECT_FALSE(childShown(shownWindow(4), kQueueCancelMark));
    EXPECT_TRUE(childShown(shownWindow(5), kQueueCancelMark));
    EXPECT_FALSE(childShown(shownWindow(5), kQueueRunningMark));
    EXPECT_EQ(screen->tip(shownWindow(5)), "Column 5");
    EXPECT_EQ(screen->tip(shownWindow(2)), "Tip 2");
    EXPECT_FALSE(childShown(shownWindow(2), kQueuePicture)) << "no picture, no picture window";
    EXPECT_FALSE(childShown(shownWindow(2), kQueuePictureFrame));
}

TEST_F(QueuePanelTest, aPictureShowsCutByTheTemplatesMaskUnlessItsSizeDiffers) {
    attach(panels::queueTemplatesText());
    const wrn::tga::Pixels fits{
        static_cast<std::uint32_t>(panels::kQueuePictureWidth), static_cast<std::uint32_t>(panels::kQueuePictureHeight),
        std::vector<std::uint8_t>(panels::kQueuePictureWidth * panels::kQueuePictureHeight * 4, 200)};
    // 4 by 4 pixels of 4 bytes make the 64. The size differs from the mask's, so this picture must
    // come through byte for byte.
    const wrn::tga::Pixels other{4, 4, std::vector<std::uint8_t>(64, 200)};
    std::vector<Item> items = row({1, 2});
    items[0].picture = &fits;
    items[1].picture = &other;
    panel.show(items);
    const int cut = screen->find(shownWindow(1), kQueuePicture);
    EXPECT_TRUE(screen->visible(cut));
    EXPECT_TRUE(childShown(shownWindow(1), kQueuePictureFrame));
    const wrn::tga::Pixels& shown = screen->textures.at(static_cast<std::size_t>(at(cut).image));
    ASSERT_EQ(shown.width, fits.width);
    EXPECT_EQ(shown.rgba[3], 200) << "the mask's left half is opaque";
    // The last pixel of the top row: its alpha byte sits at (width - 1) * 4 + 3.
    EXPECT_EQ(shown.rgba[(shown.width - 1) * 4 + 3], 0) << "its right half clear";
    EXPECT_EQ(shown.rgba[0], 200);
    const int uncut = screen->find(shownWindow(2), kQueuePicture);
    EXPECT_EQ(screen->textures.at(static_cast<std::size_t>(at(uncut).image)).rgba, other.rgba);
}

// The first show() places the icons, and the second gives items 2 and 3 new slots without any time
// having passed, so nothing moves yet.
TEST_F(QueuePanelTest, whenTheFirstItemEndsTheOthersSlideOnTheClockAndStopAtTheirSlots) {
    attach(panels::queueTemplatesText());
    panel.show(row({1, 2, 3}));
    panel.show(row({2, 3}));
    EXPECT_EQ(placeOf(2), (wrn::ui::Point{116, 10})) << "no time has passed";
    now += 500us;
    panel.show(row({2, 3}));
    EXPECT_EQ(placeOf(2), (wrn::ui::Point{116, 10})) << "less than 1 ms does nothing";
    // Together with the 500 us before, this makes 10 ms, the elapsed time given to slideStep
    // below. The call that did nothing must not have stored its time, or only 9.5 ms would count
    // and short frames would lose time.
    now += 9500us;
    panel.show(row({2, 3}));
    const float step = wrn::content::slideStep(116, 60, 10, 6, 1.0f);
    EXPECT_FLOAT_EQ(iconOf(2).x, step);
    EXPECT_EQ(placeOf(2).x, static_cast<int>(step));
    EXPECT_EQ(placeOf(2).x, 114);
    EXPECT_EQ(placeOf(3).x, static_cast<int>(wrn::content::slideStep(172, 116, 10, 6, 1.0f)));
    // The comparison is exact, so the loop ends only if the last step lands on the slot itself
    // instead of hovering near it. The limit of 200 frames, 3.2 seconds, keeps a slide that never
    // arrives from hanging the test.
    for (int frame = 0; frame < 200 && (iconOf(2).x != 60 || iconOf(3).x != 116); ++frame) {
        now += 16ms;
        panel.show(row({2, 3}));
    }
    EXPECT_EQ(placeOf(2), (wrn::ui::Point{60, 10}));
    EXPECT_EQ(placeOf(3), (wrn::ui::Point{116, 10}));
    EXPECT_EQ(iconOf(2).x, 60.0f);
    now += 16ms;
    panel.show(row({2, 3}));
    EXPECT_EQ(placeOf(3), (wrn::ui::Point{116, 10})) << "they stay";

    // A new item jumps into its slot; a move from the row into the column jumps too.
    panel.show(row({2, 3, 7}));
    EXPECT_EQ(placeOf(7), (wrn::ui::Point{172, 10}));
    std::vector<Item> moved = row({2, 3, 7});
    moved[2].column = true;
    panel.show(moved);
    EXPECT_EQ(placeOf(7), (wrn::ui::Point{60, 62}));
    EXPECT_TRUE(iconOf(7).column);
}

TEST_F(QueuePanelTest, anUnchangedPictureRepaintsNothingAndAFreedIconIsTakenAgain) {
    attach(panels::queueTemplatesText());
    const wrn::tga::Pixels first{2, 2, std::vector<std::uint8_t>(16, 9)};
    const wrn::tga::Pixels second{2, 2, std::vector<std::uint8_t>(16, 7)};
    std::vector<Item> items = row({1, 2});
    items[0].picture = &first;
    panel.show(items);
    // Empties the record of changed textures, so the next call reports just what the following
    // show() painted.
    screen->takeChangedTextures();
    panel.show(items);
    EXPECT_TRUE(screen->takeChangedTextures().empty());
    items[0].picture = &second;
    panel.show(items);
    EXPECT_FALSE(screen->takeChangedTextures().empty());

    // The window handles are kept because iconOf(1) throws once item 1 has gone.
    const int rowWindow = iconOf(1).rowWindow;
    const int columnWindow = iconOf(1).columnWindow;
    panel.show(row({2}));
    EXPECT_FALSE(screen->visible(rowWindow));
    EXPECT_FALSE(screen->visible(columnWindow));
    panel.show(row({2, 9}));
    EXPECT_EQ(iconOf(9).rowWindow, rowWindow);
    EXPECT_EQ(iconOf(9).columnWindow, columnWindow);
    EXPECT_EQ(panel.icons.size(), 2u);
    EXPECT_EQ(placeOf(9), (wrn::ui::Point{116, 10}));
    EXPECT_FALSE(childShown(rowWindow, kQueuePicture)) << "the reused icon drops the old picture";
}

TEST_F(QueuePanelTest, itemAtFindsTheIconByItsRectangleOnlyWhileShownAndMouseAtMarksIt) {
    attach(panels::queueTemplatesText());
    panel.show(row({1, 2}));
    struct Case {
        int x, y;
        std::optional<int> id;
    };
    // Icon 1 covers x 60 to 110 and y 10 to 61, both ends included. The cases probe its corners,
    // the first pixel past its right and lower edges, the pixel to its left and the start of icon
    // 2 at 116.
    for (const Case& c :
         {Case{60, 10, 1}, Case{110, 61, 1}, Case{111, 10, {}}, Case{60, 62, {}}, Case{116, 10, 2}, Case{59, 30, {}}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(panel.itemAt(c.x, c.y), c.id);
    }
    // The mark is set in both windows of the icon, so it would still be right if the item changed
    // between row and column.
    panel.mouseAt(120, 20);
    EXPECT_TRUE(childShown(iconOf(2).rowWindow, kQueueHoverMark));
    EXPECT_TRUE(childShown(iconOf(2).columnWindow, kQueueHoverMark));
    EXPECT_FALSE(childShown(iconOf(1).rowWindow, kQueueHoverMark));
    panel.mouseAt(70, 20);
    EXPECT_FALSE(childShown(iconOf(2).rowWindow, kQueueHoverMark));
    EXPECT_TRUE(childShown(iconOf(1).rowWindow, kQueueHoverMark));

    panel.setVisible(false);
    EXPECT_EQ(panel.itemAt(70, 20), std::nullopt);
    EXPECT_FALSE(screen->visible(iconOf(1).rowWindow));
    // Showing the panel again must bring back the one window that fits the icon's column flag, not
    // both.
    panel.setVisible(true);
    EXPECT_TRUE(screen->visible(iconOf(1).rowWindow));
    EXPECT_FALSE(screen->visible(iconOf(1).columnWindow));
}

// No attach() here, so there is no screen to draw on: the calls must return quietly and leave no
// icons behind.
TEST_F(QueuePanelTest, aDetachedPanelDoesNothing) {
    QueuePanel detached;
    detached.show(row({1}));
    detached.setVisible(true);
    detached.mouseAt(60, 10);
    EXPECT_TRUE(detached.icons.empty());
    EXPECT_EQ(detached.itemAt(60, 10), std::nullopt);
}

} // namespace
} // namespace app
