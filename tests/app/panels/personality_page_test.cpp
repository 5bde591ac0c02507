/*
 * Feeds arrays of 16-bit cells to a personality page and reads back bar lengths, mark windows and
 * the sign picture. The fixture loads the pictures and the script, then attaches the page to the
 * script's holder window; page.show does the rest from the cells alone. Bars and marks are found
 * through the holder by row id and child position, so the helpers depend on the order of the
 * windows in a row. The sign comes from cell 70 if that is 1 to 12, otherwise from the nearest
 * match to five trait cells.
 */
#include "app/panels/personality_page.h"

#include "content/ui/ui_text.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;

class PersonalityPageTest : public wrn::test::PanelScreen {
protected:
    void attach(int withoutSign = 0) {
        open(panels::personalityPictures(withoutSign));
        holder = addScript(panels::personalityScriptText());
        page.attach(*screen, holder);
    }

    int row(std::uint32_t id) const { return screen->find(holder, id); }
    // The trait bar is the row's second child, while the second bar lies one level deeper, inside
    // the first child. The checked at() throws if a bar was not made, which fails the test.
    int traitBar(std::uint32_t id) const { return screen->children(row(id)).at(1); }
    int secondBar(std::uint32_t id) const { return screen->children(screen->children(row(id)).at(0)).at(0); }
    int verticalBar() const { return screen->children(row(kVerticalBarWindow)).at(0); }
    // The bar's drawn length, 0 when hidden.
    int length(int bar) const { return screen->visible(bar) ? screen->width(bar) : 0; }
    // Each sign's test picture has its own colour, so one pixel tells which picture the window
    // holds.
    std::vector<std::uint8_t> signPixel() const { return firstPixel(row(kSignWindow)); }
    static std::vector<std::uint8_t> colourOf(int sign) {
        const panels::Colour colour = panels::signColour(sign);
        return {colour.begin(), colour.end()};
    }

    int holder = -1;
    PersonalityPage page;
};

TEST_F(PersonalityPageTest, eachCellFillsItsBarAndCellsPastTheEndReadZero) {
    attach();
    // Trait bars draw a tenth of the cell, 700 as 70, but 1000 stops at 99. Second bars move in
    // whole hundreds: 550 draws 50, 999 draws 90 and 10 draws nothing, with 1000 again at 99. The
    // vertical bar runs the other way, 49 high for zero and 25 for 500. The first case has seven
    // cells, so whatever is read beyond cell 6 counts as zero.
    const struct {
        std::vector<std::int16_t> data;
        std::array<int, 5> traits;  // rows 0x1001, 0x1003, 0x1005, 0x1004, 0x1002
        std::array<int, 5> seconds; // the same rows
        int vertical;
        int sign;
    } cases[] = {
        {{0, 0, 200, 300, 0, 400, 700},
         {0, 70, 30, 40, 20},
         {0, 0, 0, 0, 0},
         49,
         wrn::content::nearestZodiacSign(700, 200, 400, 0, 300)},
        {[] {
             std::vector<std::int16_t> data(83, 0);
             data[7] = 1000, data[47] = 550, data[50] = 999, data[49] = 100, data[51] = 1000, data[48] = 10;
             data[82] = 500, data[70] = 12;
             return data;
         }(),
         {99, 0, 0, 0, 0},
         {50, 90, 10, 99, 0},
         25,
         12},
    };
    for (const auto& c : cases) {
        page.show(c.data);
        for (std::size_t i = 0; i < kTraitRows.size(); ++i) {
            EXPECT_EQ(length(traitBar(kTraitRows[i].row)), c.traits[i]) << std::hex << kTraitRows[i].row;
            EXPECT_EQ(length(secondBar(kTraitRows[i].row)), c.seconds[i]) << std::hex << kTraitRows[i].row;
        }
        EXPECT_EQ(screen->visible(verticalBar()) ? screen->height(verticalBar()) : 0, c.vertical);
        EXPECT_EQ(page.shownSign, c.sign);
        EXPECT_EQ(signPixel(), colourOf(c.sign));
    }
}

TEST_F(PersonalityPageTest, theMarksFollowBitsZeroAndFourOfCell81) {
    attach();
    // Bit 4 shows 0x1009, bit 0 shows 0x100B, and 0x100A stands in when neither is set. The value
    // 0x6 has just bits 1 and 2, so it must look like 0.
    const struct {
        std::int16_t marks;
        bool high, middle, low; // 0x1009, 0x100A, 0x100B
    } cases[] = {{0, false, true, false},
                 {0x11, true, false, true},
                 {0x10, true, false, false},
                 {0x1, false, false, true},
                 {0x6, false, true, false}};
    for (const auto& c : cases) {
        std::vector<std::int16_t> data(82, 0);
        data[81] = c.marks;
        page.show(data);
        EXPECT_EQ(screen->visible(row(0x1009)), c.high) << c.marks;
        EXPECT_EQ(screen->visible(row(0x100A)), c.middle) << c.marks;
        EXPECT_EQ(screen->visible(row(0x100B)), c.low) << c.marks;
    }
}

TEST_F(PersonalityPageTest, aChosenSignOutsideOneToTwelveFallsBackToTheNearest) {
    attach();
    std::vector<std::int16_t> data(71, 0);
    data[2] = 900, data[3] = 100, data[5] = 800, data[6] = 300, data[7] = 600;
    // The arguments are cells 6, 2, 5, 7 and 3 in that order; the distinct values make a mixed-up
    // order show.
    const int nearest = wrn::content::nearestZodiacSign(300, 900, 800, 600, 100);
    for (std::int16_t chosen : {13, 0, -1}) {
        data[70] = chosen;
        page.show(data);
        EXPECT_EQ(page.shownSign, nearest) << chosen;
    }
    EXPECT_EQ(signPixel(), colourOf(nearest));
}

TEST_F(PersonalityPageTest, theSameSignTwiceSetsNoPictureAndOneThatDoesNotLoadKeepsTheWindows) {
    attach(5);
    std::vector<std::int16_t> data(71, 0);
    data[70] = 4;
    page.show(data);
    // Empties the list of changes made by the first show, so that what is taken next belongs to
    // the second.
    screen->takeChangedTextures();
    page.show(data);
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());
    data[70] = 5;
    page.show(data);
    // The page records sign 5 although the window still holds sign 4's picture.
    EXPECT_EQ(page.shownSign, 5);
    EXPECT_EQ(signPixel(), colourOf(4)) << "sign 5's picture is missing";
}

TEST_F(PersonalityPageTest, nothingShowsBeforeAttachAndMissingBarsAreSkipped) {
    open(panels::personalityPictures());
    // A holder with no rows in it, so the page finds no bar to attach and must keep -1 for each.
    const int bare = addScript("<LEGACY iid=IGZWinGen id=0x10000000 area=(0,0,50,50) winflag_visible=yes>\n");
    page.show(std::vector<std::int16_t>(90, 500));
    EXPECT_EQ(page.shownSign, -1);
    page.attach(*screen, bare);
    for (const MeterBar& bar : page.bars)
        EXPECT_EQ(bar.window, -1);
    page.show(std::vector<std::int16_t>(90, 500));
    // Cell 70 holds 500 too, which is no sign, so the nearest one is used.
    EXPECT_EQ(page.shownSign, wrn::content::nearestZodiacSign(500, 500, 500, 500, 500));
    EXPECT_EQ(screen->width(bare), 50);
}

} // namespace
} // namespace app
