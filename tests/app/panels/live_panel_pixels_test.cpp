/*
 * Draws the LivePanel with the GPU and compares single pixels with the colours that the test
 * scripts give their pictures. SetUp builds and attaches the panel before opening the GPU, and the
 * test clicks a tab, draws one image of the screen and samples it. Sample points are computed from
 * window origins, so they follow the layout.
 */
#include "app/panels/live_panel.h"

#include "support/live_panel_scripts.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Rgba = wrn::test::PanelPixels::Rgba;

class LivePanelPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(panels::liveResources());
        root = addScript(panels::liveRootText(), 0, 300);
        panel.attach(*screen, root);
        gpu.open();
    }

    int under(std::uint32_t id) const { return screen->find(root, id); }

    int root = -1;
    LivePanel panel;
};

// The maximised panel on the relationships tab, the rewards page loaded behind its own tab: the frame spans the
// page, the open tab's button shows its checked frame and the page stands in the holder.
TEST_F(LivePanelPixels, theMaximisedPanelDrawsItsFrameTheCheckedTabAndTheOpenPage) {
    ASSERT_NE(gpu.renderer, nullptr);
    const int bar = under(live_ids::kMaximizedTabBar);
    ASSERT_TRUE(panel.clicked(screen->find(bar, live_ids::kTabButtons[1])));
    // A page that failed to load would not be drawn either, so the rewards page must exist and be
    // hidden for the picture to prove that a closed tab stays out of it.
    ASSERT_NE(panel.rewardsPage, -1);
    ASSERT_FALSE(screen->visible(panel.rewardsPage));

    const wrn::scene::Image picture = gpu.draw(*screen, 800, 600);
    gpu.save(picture, "live_panel.png");
    ASSERT_EQ(picture.width, 800u);
    auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    const Rgba clear{0, 0, 0, 255};

    const int frame = under(live_ids::kFrame);
    const wrn::ui::Point framed = screen->origin(frame);
    const int width = screen->width(frame);
    // The maximised frame starts at x 524 and the cap at 524 plus the page's width less 45, so the
    // frame between them is 45 narrower than the page.
    ASSERT_EQ(width, panels::pageScript(live_ids::kRelationshipsScript).width - 45);
    const int below = framed.y + panels::kTabButtonSide + 1; // under the tab bar, above the page
    for (int x = 0; x < width; ++x)
        EXPECT_TRUE(gpu.near(at(framed.x + x, below), panels::kFrameColour)) << x;
    // The first column past the frame must show the clear colour, which catches a frame drawn
    // wider than its window.
    EXPECT_TRUE(gpu.near(at(framed.x + width, below), clear)) << "the frame ends at its width";

    const wrn::ui::Point checked = screen->origin(screen->find(bar, live_ids::kTabButtons[1]));
    const wrn::ui::Point unchecked = screen->origin(screen->find(bar, live_ids::kTabButtons[0]));
    // The colours are listed by button frame: index 2 is the checked one and index 1 the normal
    // one.
    EXPECT_TRUE(gpu.near(at(checked.x + 2, checked.y + 10), panels::kTabFrameColours[2]));
    EXPECT_TRUE(gpu.near(at(unchecked.x + 10, unchecked.y + 10), panels::kTabFrameColours[1]));

    const wrn::ui::Point page = screen->origin(panel.relationshipsPage);
    EXPECT_EQ(page.x, 514);
    EXPECT_TRUE(gpu.near(at(page.x + 100, page.y + 60), panels::pageScript(live_ids::kRelationshipsScript).colour));
}

} // namespace
} // namespace app
