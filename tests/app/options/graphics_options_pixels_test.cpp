#include "app/options/graphics_options_panel.h"

#include "support/live_panel_scripts.h"
#include "support/options_scripts.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <optional>

namespace app {
namespace {

namespace panels = wrn::test::panels;
namespace optionScripts = wrn::test::options;
using Page = GraphicsOptionsPanel;

class GraphicsOptionsPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        gpu.open();
    }
};

// The page open in the options box with a changed UI size applied, so the confirmation box counts down over it:
// the stretched strip of the page's picture fills the gap its own groups made below y 300, the lower part of the
// picture follows, and the checked rows of the built groups and of a quality group show their checked frames.
TEST_F(GraphicsOptionsPixels, theStripBelowTheUpperWindowsAndTheCheckedRowsShowThroughTheRenderer) {
    ASSERT_NE(gpu.renderer, nullptr);
    install.addPack("The Zora 2");
    std::vector<wrn::test::RawEntry> entries = panels::resources();
    for (wrn::test::RawEntry& entry : optionScripts::resources())
        entries.push_back(std::move(entry));
    for (wrn::test::RawEntry& entry : optionScripts::confirmationTexts())
        entries.push_back(std::move(entry));
    open(std::move(entries));
    screen->screenSize = {800, 600};
    const int box = addScript(panels::optionsBoxText(), 0, 600 - panels::kOptionsBoxHeight);
    OptionsMenu menu(*screen);
    menu.menuWindow = box;
    Page page(*screen, menu);
    page.displayModes = [] { return std::vector<wrn::platform::DisplayMode>{{800, 600}, {1024, 768}}; };
    page.readSettings(screen->data(), install.install(), install.save());
    page.load(Page::lot);
    page.show(true);
    ASSERT_EQ(menu.openPage, page.page);
    page.clicked(screen->find(screen->find(page.page, Page::kUiSizeGroup), 0xDA));
    page.clicked(screen->find(page.page, Page::kApply));
    ASSERT_TRUE(page.box.isOpen());

    const wrn::scene::Image picture = gpu.draw(*screen, 800, 600);
    gpu.save(picture, "graphics_options.png");
    ASSERT_EQ(picture.width, 800u);
    const auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    const wrn::ui::Point origin = screen->origin(page.page);
    ASSERT_EQ(screen->height(page.page), optionScripts::kGraphicsPageHeight + 44);
    // Left of the confirmation box: the upper picture, the stretched strip down to 348, then the lower part.
    EXPECT_TRUE(gpu.near(at(origin.x + 200, origin.y + 290), optionScripts::kUpperColour)) << "above y 300";
    for (const int y : {316, 324, 332}) // its middle: filtering blends its first rows with the band above
        EXPECT_TRUE(gpu.near(at(origin.x + 200, origin.y + y), optionScripts::kStripColour)) << "the strip at " << y;
    for (const int y : {350, 420, 470})
        EXPECT_TRUE(gpu.near(at(origin.x + 200, origin.y + y), optionScripts::kLowerColour)) << "below it at " << y;

    // A checked row shows the picture's checked frame at its left, an unchecked one the unchecked frame.
    const auto frameAt = [&](int row) {
        const wrn::ui::Point place = screen->origin(row);
        return at(place.x + 3, place.y + screen->height(row) / 2);
    };
    const int sizes = screen->find(page.page, Page::kUiSizeGroup);
    EXPECT_TRUE(gpu.near(frameAt(screen->find(sizes, 0xDA)), panels::checkFrameColour(0))) << "150% checked";
    EXPECT_TRUE(gpu.near(frameAt(screen->find(sizes, 0xD8)), panels::checkFrameColour(1))) << "100% not";
    const int shadows = screen->find(page.page, 0x90);
    EXPECT_TRUE(gpu.near(frameAt(screen->find(shadows, 0x93)), panels::checkFrameColour(0))) << "Shadows' level 3";
    EXPECT_TRUE(gpu.near(frameAt(screen->find(shadows, 0x91)), panels::checkFrameColour(1)));
    const int smooth = screen->find(page.page, Page::kSmoothBox);
    EXPECT_TRUE(gpu.near(frameAt(screen->find(smooth, 0xC8)), panels::checkFrameColour(0))) << "one sample";
    EXPECT_TRUE(gpu.near(frameAt(screen->find(smooth, 0xCB)), panels::checkFrameColour(7))) << "8x greyed";

    // The confirmation box stands in the screen's middle (this fixture gives it no frame picture, only its texts).
    const int top = page.box.topWindow;
    EXPECT_EQ(screen->origin(top).x, (800 - screen->width(top)) / 2);
    EXPECT_EQ(screen->origin(top).y, (600 - screen->height(top)) / 2);
}

} // namespace
} // namespace app
