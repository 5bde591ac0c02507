/*
 * Draws the whole dialog through the GPU and compares single pixels of the hair tab and the
 * overlay tab with known flat colours. The fake supplies hair pictures, overlay choices and the
 * view picture, while the overlay pictures come from the opened resources. Positions are computed
 * from the same layout constants that the test script uses, added to the centred dialog's corner.
 * For a masked picture one sample lies where the mask is opaque and another where it is clear, so
 * both drawing and cutting are checked.
 */
#include "app/dialogs/change_appearance_dialog.h"

#include "support/change_appearance_scripts.h"
#include "support/fake_appearance_source.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"
#include "support/ui_package.h"

#include <array>
#include <string>
#include <vector>

namespace app {
namespace {

namespace appearance = wrn::test::appearance;
using wrn::test::FakeAppearanceSource;
using Dialog = ChangeAppearanceDialog;
using Link = Dialog::Link;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The dialog is expected in the middle of the screen. All sample points build on this corner, so a
// change in how it is placed moves every one of them.
constexpr int kLeft = (kScreenWidth - appearance::kDialogWidth) / 2;
constexpr int kTop = (kScreenHeight - appearance::kDialogHeight) / 2;
constexpr const char* kColour = "00000001-0000-0000-0000-000000000000";
// Used in turn over a grid two cells wide. Cells k + 1 and k + 2 never have the colour of cell k,
// so a picture drawn in the neighbouring cell to the right or below is noticed.
constexpr std::array<appearance::Colour, 3> kHairColours{{{230, 40, 40, 255}, {40, 220, 60, 255}, {50, 80, 240, 255}}};
constexpr appearance::Colour kViewColour{200, 30, 160, 255};
constexpr std::array<appearance::Colour, 2> kOverlayColours{{{250, 200, 30, 255}, {30, 230, 230, 255}}};
constexpr std::uint32_t kFirstOverlayPicture = 0x7A000001;

class ChangeAppearancePixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    // The screen is prepared first, then the GPU is opened for drawing.
    void SetUp() override {
        PanelScreen::SetUp();
        gpu.open();
    }
};

// The hair tab with eight cells, the cut swatches and the Zora view's picture; then the overlay tab with two rows of
// overlay pictures beside the same view.
TEST_F(ChangeAppearancePixels, theHairTabAndTheOverlayTabShowCutPicturesAndTheZoraView) {
    ASSERT_NE(gpu.renderer, nullptr);
    std::vector<wrn::test::RawEntry> resources = appearance::resources();
    // Overlay k gets the picture instance that starts at the first one and goes up by k, giving
    // 0x7A000001 and 0x7A000002. The choices made further down must count in the same way.
    for (std::size_t k = 0; k < kOverlayColours.size(); ++k)
        resources.push_back(wrn::test::pictureEntry(wrn::test::panels::kPictureGroup,
                                                    kFirstOverlayPicture + static_cast<std::uint32_t>(k),
                                                    wrn::test::panels::solidPicture(10, 10, kOverlayColours[k])));
    open(resources);

    FakeAppearanceSource fake;
    std::vector<Link> hairs;
    for (std::uint32_t k = 0; k < 8; ++k) {
        hairs.push_back(FakeAppearanceSource::hair(100 + k));
        // Pictures are stored under the hair's key, so each of the instances 100 to 107 has its
        // own.
        fake.pictures[FakeAppearanceSource::keyOf(hairs.back())] =
            FakeAppearanceSource::solid(16, 16, kHairColours[k % kHairColours.size()]);
    }
    fake.hairs[kColour] = hairs;
    // Made in the view's exact size and in one colour, so the middle sample holds whatever the
    // drawing does at the edges.
    fake.view = FakeAppearanceSource::solid(appearance::kViewWidth, appearance::kViewHeight, kViewColour);
    for (std::size_t r = 0; r < 2; ++r) {
        // The key must be the row's own kinds and sub-kinds, or the lister would find nothing for
        // that row.
        const Dialog::MakeupRow& row = Dialog::kMakeupRows[r];
        Dialog::OverlayChoice choice{"overlay" + std::to_string(r), 1,
                                     wrn::dbpf::ResourceKey{wrn::test::kUiPictureResource,
                                                            wrn::test::panels::kPictureGroup,
                                                            kFirstOverlayPicture + static_cast<std::uint32_t>(r), 0}};
        fake.overlays[{row.kinds, row.subKinds}] = {choice};
    }

    Dialog dialog;
    ASSERT_TRUE(dialog.open(*screen, kScreenWidth, kScreenHeight));
    // The lister is set before the tab is clicked, since showing the overlay tab is what asks it.
    dialog.setOverlays(fake.lister(), {});
    dialog.setHairs(*screen, kColour, {}, fake.source());
    dialog.setTabs(*screen, {true, true, true, true, true, true, true, true});
    // The loop below samples all eight cells; fewer would make it read bare dialog and report
    // misleading colours.
    ASSERT_EQ(dialog.hairCells.size(), 8u);

    const wrn::scene::Image hairTab = gpu.draw(*screen, kScreenWidth, kScreenHeight);
    gpu.save(hairTab, "change_appearance.png");
    ASSERT_EQ(hairTab.width, 800u);
    // Takes signed coordinates, as the positions are computed in int, and hides the fixture's
    // function of the same name within this test.
    auto at = [](const wrn::scene::Image& picture, int x, int y) {
        return wrn::test::PanelPixels::pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    const int panelLeft = kLeft + appearance::kPanelX;
    const int panelTop = kTop + appearance::kPanelY;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const int left = panelLeft + (k % 2) * 75 + appearance::kCellInset;
        const int top = panelTop + (k / 2) * 75 + appearance::kCellInset;
        EXPECT_TRUE(gpu.near(at(hairTab, left + 15, top + 30), kHairColours[static_cast<std::size_t>(k) % 3], 2))
            << "the hair where the mask is opaque";
        EXPECT_TRUE(gpu.near(at(hairTab, left + 45, top + 30), appearance::kDialogFill, 2)) << "cut where it is clear";
    }
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int left = panelLeft + appearance::kSwatchX;
        const int top = panelTop + appearance::kSwatchPitch * k;
        // The expected colour is looked up by the swatch's id, counted from 0x8800, so a swatch in
        // the wrong place fails even if it is cut correctly.
        const appearance::Colour colour = appearance::swatchColour(0x8800 + static_cast<std::uint32_t>(k));
        EXPECT_TRUE(gpu.near(at(hairTab, left + 15, top + 5), colour, 2)) << "the swatch's top";
        EXPECT_TRUE(gpu.near(at(hairTab, left + 15, top + 25), appearance::kDialogFill, 2)) << "cut below";
    }
    // Kept for both pictures, because the view has to stay in place when the tab changes.
    const int viewMiddleX = kLeft + appearance::kViewX + appearance::kViewWidth / 2;
    const int viewMiddleY = kTop + appearance::kViewY + appearance::kViewHeight / 2;
    EXPECT_TRUE(gpu.near(at(hairTab, viewMiddleX, viewMiddleY), kViewColour, 2)) << "the Zora view";

    // The same open dialog is reused, so the second picture also shows that the hair tab's windows
    // are hidden again.
    dialog.clicked(*screen, screen->find(dialog.window, Dialog::kTabs[Dialog::overlayTab].button));
    const wrn::scene::Image overlayTab = gpu.draw(*screen, kScreenWidth, kScreenHeight);
    gpu.save(overlayTab, "change_appearance_makeup.png");
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        // The overlay is the row's second choice, one cell width of 50 further right.
        const int left = panelLeft + 50 + appearance::kCellInset; // behind the none cell
        const int top = panelTop + appearance::kRowPitch * r + appearance::kCellInset;
        EXPECT_TRUE(gpu.near(at(overlayTab, left + 20, top + 8), kOverlayColours[static_cast<std::size_t>(r)], 2))
            << "the overlay where the mask is opaque";
        EXPECT_TRUE(gpu.near(at(overlayTab, left + 20, top + 32), appearance::kDialogFill, 2)) << "cut below";
    }
    // This point lies in row 0's none cell, which has no picture, so a hair cell left visible
    // would show through here.
    EXPECT_TRUE(gpu.near(at(overlayTab, panelLeft + 15, panelTop + 30), appearance::kDialogFill, 2))
        << "no hair cell on the overlay tab";
    // The view is drawn beside the overlay rows too.
    EXPECT_TRUE(gpu.near(at(overlayTab, viewMiddleX, viewMiddleY), kViewColour, 2));
}

} // namespace
} // namespace app
