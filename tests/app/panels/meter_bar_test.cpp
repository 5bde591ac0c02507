/*
 * Checks how MeterBar turns a value out of 1000 and a number of steps into a bar's length,
 * position and pixels. A bar takes its full size from its window when it is made; show then rounds
 * the value down to whole steps, resizes the window and draws the matching part of the picture, or
 * hides the window at zero. Horizontal bars keep their left edge, and vertical ones keep their
 * bottom.
 */
#include "app/panels/meter_bar.h"
#include "app/panels/personality_page.h"

#include "support/panel_screen.h"
#include "support/panel_scripts.h"
#include "support/ui_package.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;

class MeterBarTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(panels::personalityPictures());
        // The holder has a wide child for horizontal bars and a tall one for vertical bars.
        holder = addScript("<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,200,100) winflag_visible=yes>\n"
                           "<CHILDREN>\n"
                           "<LEGACY iid=IGZWinGen id=0x00000002 area=(0,0,100,6) winflag_visible=yes>\n"
                           "<LEGACY iid=IGZWinGen id=0x00000003 area=(0,0,10,50) winflag_visible=yes>\n"
                           "</CHILDREN>\n");
        across = screen->find(holder, 2);
        upward = screen->find(holder, 3);
    }

    // Reads the four RGBA bytes of one pixel from the image the window now shows. The point must
    // lie inside that image, whose size changes with the bar.
    std::vector<std::uint8_t> pixelAt(int h, int x, int y) const {
        const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(at(h).image));
        const auto start = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + x) * 4;
        return {start, start + 4};
    }
    static std::vector<std::uint8_t> rgba(const panels::Colour& colour) { return {colour.begin(), colour.end()}; }

    int holder = -1;
    int across = -1;
    int upward = -1;
};

TEST_F(MeterBarTest, aHorizontalBarShowsWholeStepsOfItsWidth) {
    MeterBar bar(*screen, across, kTraitBarPicture, false);
    EXPECT_EQ(bar.width, 100);
    EXPECT_EQ(bar.height, 6);
    // 450 of 1000 in ten steps is 4.5, so four whole steps of 10 pixels are shown.
    bar.show(450, 10);
    EXPECT_TRUE(screen->visible(across));
    EXPECT_EQ(screen->width(across), 40);
    EXPECT_EQ(screen->height(across), 6);
    EXPECT_EQ(screen->imageSize(across), (wrn::ui::Size{40, 6}));
    EXPECT_EQ(pixelAt(across, 39, 5), rgba(panels::kTraitBarColour));
}

TEST_F(MeterBarTest, aVerticalBarGrowsUpFromTheBottomShowingThePictureBottom) {
    MeterBar bar(*screen, upward, kVerticalBarPicture, true);
    bar.show(1000, 1000);
    // The bar stops one pixel short of full, so it stands one pixel down.
    EXPECT_EQ(screen->y(upward), 1);
    EXPECT_EQ(screen->height(upward), 49);
    EXPECT_EQ(screen->width(upward), 10);
    EXPECT_EQ(pixelAt(upward, 0, 48), rgba(panels::kVerticalBottomColour));
    // The bar of 49 shows picture rows 1 to 49, so each bar row is one further down in the
    // picture; the colour changes between picture rows 24 and 25.
    EXPECT_EQ(pixelAt(upward, 0, 23), rgba(panels::kVerticalTopColour)) << "row 24 of the picture";
    EXPECT_EQ(pixelAt(upward, 0, 24), rgba(panels::kVerticalBottomColour));
    // Five of ten steps give half of 50. The bar now shows only picture rows 25 to 49, so even its
    // top row has the bottom colour.
    bar.show(500, 10);
    EXPECT_EQ(screen->y(upward), 25);
    EXPECT_EQ(screen->height(upward), 25);
    EXPECT_EQ(pixelAt(upward, 0, 0), rgba(panels::kVerticalBottomColour));
}

TEST_F(MeterBarTest, zeroHidesTheBarAndTheSameValueTwiceDrawsNothing) {
    MeterBar bar(*screen, across, kTraitBarPicture, false);
    bar.show(0, 10);
    EXPECT_FALSE(screen->visible(across));
    bar.show(300, 10);
    EXPECT_TRUE(screen->visible(across));
    // Clears what the first drawing recorded, so the check below covers only the two repeated
    // values.
    screen->takeChangedTextures();
    bar.show(300, 10);
    bar.show(399, 10);
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty()) << "399 is still three whole steps";
    EXPECT_EQ(screen->width(across), 30);
}

TEST_F(MeterBarTest, aBarWithoutItsPictureDrawsATransparentBarAndOneWithoutAWindowHasNoSize) {
    MeterBar unpictured(*screen, across, 0x12345678, false);
    // A picture that cannot be found leaves an empty fill, but the bar still follows its value: a
    // full one is 99 long, with zero alpha.
    EXPECT_EQ(unpictured.fill.width, 0u);
    unpictured.show(1000, 10);
    EXPECT_EQ(screen->width(across), 99);
    EXPECT_EQ(pixelAt(across, 0, 0)[3], 0);
    const MeterBar none(*screen, -1, kTraitBarPicture, false);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

TEST_F(MeterBarTest, theBarsLengthIsWholeStepsOfItsSizeAndNeverFull) {
    struct Row {
        int value;
        int steps;
        int length; // 0: hidden
    };
    // 999 is nine whole steps and gives 90. 1000 would fill the window, so it is cut by one pixel
    // to 99.
    for (const Row& row : {Row{0, 10, 0}, Row{500, 10, 50}, Row{999, 10, 90}, Row{1000, 10, 99}}) {
        // Each row needs a new window, since show shrinks the window and the next bar would take
        // the reduced width as its full size.
        const int fresh = addScript("<LEGACY iid=IGZWinGen id=0x00000005 area=(0,0,100,6) winflag_visible=yes>\n");
        MeterBar bar(*screen, fresh, kTraitBarPicture, false);
        bar.show(row.value, row.steps);
        EXPECT_EQ(screen->visible(fresh), row.length > 0) << row.value;
        if (row.length > 0) {
            EXPECT_EQ(screen->width(fresh), row.length) << row.value;
        }
    }
    const int holder40 = addScript("<LEGACY iid=IGZWinGen id=0x00000004 area=(0,0,10,40) winflag_visible=yes>\n");
    MeterBar upright(*screen, holder40, kVerticalBarPicture, true);
    // Five steps of 4 pixels make 20, and the same 20 is left above the bar, so its bottom stays
    // at 40.
    upright.show(500, 10);
    EXPECT_EQ(screen->height(holder40), 20);
    EXPECT_EQ(screen->x(holder40), 0);
    EXPECT_EQ(screen->y(holder40), 20);
    EXPECT_EQ(pixelAt(holder40, 0, 19), rgba(panels::kVerticalBottomColour)) << "the picture's bottom";
}

} // namespace
} // namespace app
