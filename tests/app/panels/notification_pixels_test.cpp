/*
 * Draws a settled stack of notifications through the renderer and compares single pixels with the
 * colours expected there. The fixture opens the GPU after the base set-up; the test then fills the
 * picture maps, adds three notifications, runs frames until the slides are over and draws the
 * screen once. Window origins and heights tell it where to sample, so layout and drawing are
 * checked against each other.
 */
#include "notification_stack_fixture.h"

#include "app/catalog/child_window.h"
#include "support/panel_pixels.h"

namespace app::test {
namespace {

using Rgba = wrn::test::PanelPixels::Rgba;

class NotificationPixels : public wrn::test::DrawnFixture<NotificationStackFixture> {
protected:
    void SetUp() override {
        NotificationStackFixture::SetUp();
        gpu.open();
    }
};

// A portrait, an object thumbnail and a plain bubble settled after 3 s of frames on a 640 × 480 screen: each
// background shows up to 630, stacked down from y 8 with 3 between, the pictures inside them.
TEST_F(NotificationPixels, threeSettledBubblesStandDownTheRightEdgeThroughTheRenderer) {
    ASSERT_NE(gpu.renderer, nullptr);
    openNotes(panels::noteResources(), 640);
    // A picture is found only under the exact number and size the stack asks for, here size 0 for
    // the portrait of kind 0 and 40 for the thumbnail of kind 1.
    portraits[{21, 0}] = solid(100, 100, 250);
    pictures[{500, 40}] = solid(40, 40, 20);
    add(0, "Bella made a new friend.").pictureNeighbor = 21;
    add(1, "The fridge is empty.").pictureGuid = 500;
    add(2, "The lot's bills came in.");
    for (int k = 0; k < 60; ++k)
        frame();
    ASSERT_EQ(stack.shown.size(), 3u);
    ASSERT_FALSE(stack.moving());

    const wrn::scene::Image picture = gpu.draw(*screen, 640, 480);
    gpu.save(picture, "notifications.png");
    auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    const auto colour = [](int kind) {
        const panels::Colour c = panels::kNoteColours[static_cast<std::size_t>(kind)];
        return Rgba{c[0], c[1], c[2], 255};
    };
    int top = 8;
    for (const NotificationStack::Bubble& bubble : stack.shown) {
        // The top digit of the layout id gives the kind: 0xB0000000 >> 28 is 0xB, and less 0xA
        // that is 1.
        const int kind = static_cast<int>(screen->id(bubble.window) >> 28) - 0xA;
        const int height = screen->height(bubble.window);
        EXPECT_EQ(screen->origin(bubble.window).y, top) << kind;
        EXPECT_TRUE(gpu.near(at(629, top + 2), colour(kind))) << "its right edge at 630: " << kind;
        EXPECT_FALSE(gpu.near(at(630, top + 2), colour(kind))) << kind;
        EXPECT_TRUE(gpu.near(at(629, top + height - 1), colour(kind))) << kind;
        if (&bubble != &stack.shown.back()) {
            // Rows top + height to top + height + 2 are the gap, so this samples its middle one.
            EXPECT_FALSE(gpu.near(at(629, top + height + 1), colour(kind))) << "3 between: " << kind;
        }
        top += height + 3;
    }
    const NotificationStack::Bubble& zora = *bubbleOf(1);
    const wrn::ui::Point portrait =
        screen->origin(childWindow(*screen, role(zora, kNotePictureHolder), kNotePictureWindow));
    EXPECT_TRUE(gpu.near(at(portrait.x + 20, portrait.y + 20), Rgba{250, 100, 50, 255}, 3)) << "the portrait";
    const wrn::ui::Point thumbnail = screen->origin(role(*bubbleOf(2), kNotePicture));
    EXPECT_TRUE(gpu.near(at(thumbnail.x + 20, thumbnail.y + 20), Rgba{20, 100, 50, 255}, 3)) << "the thumbnail";
}

} // namespace
} // namespace app::test
