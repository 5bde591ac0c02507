/*
 * Opens the design dialog on a test screen, passes window numbers to it as clicks, and reads back
 * which windows show, where they stand and what the dialog recorded. The dialog puts its
 * SwatchStrip rows into one of two frames, holds the screen's modal window while it is open and
 * passes clicks on to its strips. Accept and cancel only report the end, so closing is left to the
 * caller. The last fixture checks the dialog inside LotUi, where an open dialog holds back the
 * mode keys.
 */
#include "app/catalog/design_dialog.h"

#include "../lot_ui/lot_ui_fixture.h"
#include "catalog_fixture.h"

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;

class DesignDialogTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        openCatalog();
    }

    // Searches from the current dialog.window on each call, so it still finds the right windows
    // after a second open has replaced that window.
    int in(std::uint32_t id) const { return screen->find(dialog.window, id); }
    // The check is the part of a swatch that takes its click, so tests click this window and not
    // the cell around it.
    int swatchCheck(std::size_t strip, std::size_t swatch) const {
        return child(dialog.strips[strip].cells.at(swatch), SwatchStrip::kCheck);
    }

    DesignDialog dialog;
};

TEST_F(DesignDialogTest, twoRowsShowTheTwoRowFrameAndOneRowTheOtherWithTheBarAtTheFramesBottom) {
    struct Case {
        std::size_t rows;
        std::uint32_t frame;
        std::uint32_t otherFrame;
        int width;
        int height;
    };
    // No rows at all falls back to the one-row frame. The dialog isn't closed between cases, so
    // the later ones also check that open clears what the case before left: after two rows, strip
    // 1 must lose its choices again.
    for (const Case& c : {Case{2, 0xA1000, 0xA2000, 350, 250}, Case{1, 0xA2000, 0xA1000, 250, 150},
                          Case{0, 0xA2000, 0xA1000, 250, 150}}) {
        const std::vector<SwatchStrip::Choices> rows(c.rows, choicesOf(3));
        ASSERT_TRUE(dialog.open(*screen, 600, 400, "Design", "Pick the colours", rows)) << c.rows;
        EXPECT_EQ(dialog.stripCount, c.rows);
        EXPECT_TRUE(shown(in(c.frame)));
        EXPECT_FALSE(shown(in(c.otherFrame)));
        EXPECT_EQ(shown(in(0xA5000)), c.rows == 2);
        EXPECT_EQ(screen->width(dialog.window), c.width);
        EXPECT_EQ(screen->height(dialog.window), c.height);
        const int bar = in(DesignDialog::kButtonBar);
        // The bar starts 40 above the bottom of the frame in use: y is 210 in the frame 250 high
        // and 110 in the one 150 high.
        EXPECT_EQ(screen->y(bar), c.height - 40);
        EXPECT_EQ(screen->x(bar), 0);
        EXPECT_EQ(screen->text(in(DesignDialog::kTitle)), "Design");
        EXPECT_EQ(screen->text(in(DesignDialog::kText)), "Pick the colours");
        for (const std::uint32_t stripWindow : DesignDialog::kStripWindows)
            EXPECT_FALSE(shown(child(in(stripWindow), DesignDialog::kStripHidden)));
        for (std::size_t i = 0; i < 2; ++i) {
            // Both strips get their cells whatever the number of rows; only the choices tell
            // whether a strip is in use.
            EXPECT_EQ(dialog.strips[i].cells.size(), DesignDialog::kSwatches);
            EXPECT_EQ(dialog.strips[i].choices.has_value(), i < c.rows);
        }
    }
}

TEST_F(DesignDialogTest, itStandsAboveAndLeftOfThePointOnlyWhereTheScreenHasRoom) {
    struct Case {
        std::size_t rows; // one row: 250 × 150, two: 350 × 250
        int x;
        int y;
        wrn::ui::Point at;
    };
    // Each axis is decided alone, and the coordinate must be greater than the dialog's size, not
    // equal to it. One row at (300, 200) moves to (300 - 250, 200 - 150) = (50, 50). Two rows at
    // (400, 200) move only in x, to 50, as 200 is less than 250. One row at (250, 151) keeps x, as
    // 250 - 250 leaves nothing, but moves y to 1.
    for (const Case& c : {Case{1, 300, 200, {50, 50}}, Case{2, 300, 200, {300, 200}}, Case{2, 400, 200, {50, 200}},
                          Case{1, 250, 151, {250, 1}}}) {
        ASSERT_TRUE(dialog.open(*screen, c.x, c.y, "", "", std::vector<SwatchStrip::Choices>(c.rows, choicesOf(2))));
        EXPECT_EQ(screen->origin(dialog.window), c.at) << c.rows << " at " << c.x << ", " << c.y;
    }
}

TEST_F(DesignDialogTest, itIsModalWhileOpenAndGivesBackTheModalWindowItFound) {
    const int earlier = addScript("<LEGACY iid=IGZWinGen id=0x77 area=(0,0,10,10) winflag_visible=yes>", 0, 0);
    screen->modal = earlier;
    ASSERT_TRUE(dialog.open(*screen, 300, 200, "", "", {choicesOf(2)}));
    EXPECT_EQ(screen->modal, dialog.window);
    EXPECT_EQ(dialog.savedModal, earlier);
    EXPECT_EQ(screen->topLevel.back(), dialog.window);

    // A second open closes the first and still gives back the modal window found before both.
    ASSERT_TRUE(dialog.open(*screen, 300, 200, "", "", {choicesOf(2), choicesOf(2)}));
    // Only one dialog window may be left. Had the second open saved the modal window before
    // closing the first dialog, savedModal would name a window that is gone.
    EXPECT_EQ(screen->topLevel, (std::vector<int>{earlier, dialog.window}));
    EXPECT_TRUE(shown(in(DesignDialog::kTwoRowFrame)));
    EXPECT_EQ(dialog.savedModal, earlier);
    EXPECT_EQ(screen->modal, dialog.window);

    dialog.close(*screen);
    EXPECT_EQ(screen->modal, earlier);
    EXPECT_EQ(dialog.window, -1);
    EXPECT_EQ(dialog.savedModal, -1);
    EXPECT_EQ(dialog.stripCount, 0u);
    EXPECT_EQ(screen->topLevel, std::vector<int>{earlier});
    // Closing twice must be harmless: savedModal is -1 by now, and writing it back would take the
    // modal state from the earlier window.
    dialog.close(*screen);
    EXPECT_EQ(screen->modal, earlier);
}

TEST_F(DesignDialogTest, acceptAndCancelEndTheDialogAndSwatchPicksMarkItChanged) {
    bool accepted = false;
    EXPECT_FALSE(dialog.clicked(*screen, 0, accepted)) << "closed";
    // The second argument of choicesOf is the chosen index, so the rows open with choices 1 and 6
    // picked.
    ASSERT_TRUE(dialog.open(*screen, 300, 200, "", "", {choicesOf(3, 1), choicesOf(8, 6)}));
    EXPECT_EQ(dialog.chosen(), (std::vector<std::size_t>{1, 6}));

    // A true result means the dialog has ended, and `accepted` tells which way. The window stays
    // open after it, which is why cancel can still be clicked next.
    EXPECT_TRUE(dialog.clicked(*screen, in(DesignDialog::kAccept), accepted));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(dialog.clicked(*screen, in(DesignDialog::kCancel), accepted));
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(dialog.changed);

    // A pick returns false because the dialog goes on; it shows only in `changed` and in chosen().
    EXPECT_FALSE(dialog.clicked(*screen, swatchCheck(0, 2), accepted));
    EXPECT_TRUE(dialog.changed);
    dialog.changed = false;
    // The second row opened on its second page (choice 6 of 5 swatches): swatch 2 there is choice 7.
    EXPECT_FALSE(dialog.clicked(*screen, swatchCheck(1, 2), accepted));
    EXPECT_TRUE(dialog.changed);
    EXPECT_EQ(dialog.chosen(), (std::vector<std::size_t>{2, 7}));

    // A page button pages without a pick; a swatch without a choice picks nothing.
    dialog.changed = false;
    // Swatch 4 on the second page would be choice 5 + 4 = 9, but the row has only 8.
    EXPECT_FALSE(dialog.clicked(*screen, swatchCheck(1, 4), accepted));
    EXPECT_FALSE(dialog.clicked(*screen, screen->find(in(0xA5000), SwatchStrip::kPrevious), accepted));
    EXPECT_FALSE(dialog.changed);
    EXPECT_EQ(dialog.strips[1].page, 0);
    EXPECT_EQ(dialog.chosen(), (std::vector<std::size_t>{2, 7}));
}

TEST_F(DesignDialogTest, itPaintsTheScriptsFillWindowsAndShowsPicturesThatArriveLater) {
    SwatchStrip::Choices waiting = choicesOf(3);
    // A null picture stands for one that hasn't arrived: its picture window stays hidden until
    // showPictures brings it.
    waiting.swatches[1] = nullptr;
    ASSERT_TRUE(dialog.open(*screen, 300, 200, "", "", {waiting}));
    const auto colour = [](const fixture::PanelColour& c) { return std::vector<std::uint8_t>(c.begin(), c.end()); };
    EXPECT_EQ(firstPixel(in(0xA1000)), colour(fixture::kTwoRowFill));
    EXPECT_EQ(firstPixel(in(0xA2000)), colour(fixture::kOneRowFill));
    const int swatchPicture = child(dialog.strips[0].cells[1], SwatchStrip::kPicture);
    EXPECT_FALSE(shown(swatchPicture));

    dialog.showPictures({choicesOf(3), choicesOf(3)});
    EXPECT_TRUE(shown(swatchPicture));
    // The red value is the choice's index + 1, so 2 proves that swatch 1 got the picture of choice
    // 1.
    EXPECT_EQ(firstPixel(swatchPicture).at(0), 2);
    EXPECT_FALSE(dialog.strips[1].choices.has_value()) << "the second strip isn't in use";
}

TEST_F(DesignDialogTest, withoutItsScriptItDoesntOpen) {
    // Opens the catalog again without the design script. The failed open must leave no trace: no
    // window, no modal window and nothing on the top level.
    openCatalog(640, 400, {fixture::kDesignScript});
    screen->modal = -1;
    EXPECT_FALSE(dialog.open(*screen, 300, 200, "", "", {choicesOf(2)}));
    EXPECT_EQ(dialog.window, -1);
    EXPECT_EQ(screen->modal, -1);
    EXPECT_TRUE(screen->topLevel.empty());
}

class DesignDialogLotUi : public LotUiFixture {};

TEST_F(DesignDialogLotUi, theModeKeysDoNothingWhileTheDialogIsOpen) {
    LotUi& ui = opened();
    ASSERT_TRUE(ui.designDialog.open(*screen, 300, 200, "", "", {choicesOf(2)}));
    // The key is refused outright, not kept for later: the mode is still live until the key is
    // pressed again after the close.
    EXPECT_EQ(ui.modeKey(LotUi::buy), Action::none);
    EXPECT_EQ(ui.mode, LotUi::live);
    ui.designDialog.close(*screen);
    EXPECT_EQ(ui.modeKey(LotUi::buy), Action::leaveLive);
    EXPECT_EQ(ui.mode, LotUi::buy);
}

} // namespace
} // namespace app
