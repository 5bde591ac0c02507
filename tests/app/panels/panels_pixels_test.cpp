/*
 * Draws a pie menu and a queue panel onto one screen and compares single pixels of the rendered
 * picture with the colours the test resources were built from. The fixture's SetUp prepares the
 * screen first and then opens the renderer. The test highlights one item with a mouse move, fills
 * the queue, draws once and reads all its samples from that one picture, so both panels must have
 * their final state before the draw.
 */
#include "app/panels/queue_panel.h"

#include "pie_menu_fixture.h"
#include "support/panel_pixels.h"

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Rgba = wrn::test::PanelPixels::Rgba;

class PanelsPixels : public wrn::test::DrawnFixture<PieMenuFixture> {
protected:
    void SetUp() override {
        PieMenuFixture::SetUp();
        gpu.open();
    }
};

// A four-choice menu with its second item lit and its third greyed, beside a queue of three icons, drawn through
// the real renderer: the lit twin's colour, the disabled base's colour and the row template's frame.
TEST_F(PanelsPixels, thePieMenuAndTheQueueDrawTheirPiecesThroughTheRenderer) {
    ASSERT_NE(gpu.renderer, nullptr);
    PieMenuUi& shown = menu();
    shown.open({choice("Watch TV", 1), choice("Turn Off", 2), choice("Dance", 3, 1), choice("Join", 4)}, 400, 240, 640,
               480);
    const wrn::ui::pie::Item lit = shown.layout.items[1];
    const wrn::ui::pie::Item grey = shown.layout.items[2];
    ASSERT_EQ(lit.shape, wrn::ui::pie::Shape::right);
    ASSERT_EQ(grey.shape, wrn::ui::pie::Shape::bottom);
    const wrn::ui::Point over = onItem(lit);
    shown.mouse(over.x, over.y, PieMenuUi::Mouse::move);
    ASSERT_EQ(shown.highlighted, 1u);

    QueuePanel queue;
    queue.attach(*screen);
    queue.setVisible(true);
    queue.show({{1, nullptr, true, false, false, "Watch TV"},
                {2, nullptr, false, false, false, "Dance"},
                {3, nullptr, false, true, false, "Join"}});

    const wrn::scene::Image picture = gpu.draw(*screen, 640, 480);
    // Saved ahead of the colour checks, so the picture is there to look at when one of them fails.
    gpu.save(picture, "pie_and_queue.png");
    ASSERT_EQ(picture.width, 640u);
    auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    auto colour = [](std::uint32_t id) {
        const panels::Colour c = panels::piePieceColour(id);
        return Rgba{c[0], c[1], c[2], c[3]};
    };
    // The connector of a right item is its leftmost 38 x 42 piece, so (19, 21) is its middle. A
    // left item has it at the other end, hence left + width - 19 below.
    EXPECT_TRUE(gpu.near(at(lit.left + 19, lit.top + 21), colour(0x98000008 + panels::kPieLitTwin)))
        << "the lit twin under the highlighted item";
    EXPECT_TRUE(
        gpu.near(at(shown.layout.items[3].left + shown.layout.items[3].width - 19, shown.layout.items[3].top + 21),
                 colour(0x98000004)))
        << "an unlit connector";
    // A bottom item's caps sit 26 below its box top. The left cap is 16 x 42, so 8 across and 26 +
    // 21 down is its middle.
    EXPECT_TRUE(gpu.near(at(grey.left + 8, grey.top + 26 + 21), colour(0x76000100))) << "the disabled base";
    const Rgba frame{panels::kQueueRowFrameColour[0], panels::kQueueRowFrameColour[1], panels::kQueueRowFrameColour[2],
                     255};
    for (const wrn::ui::Point p : {wrn::ui::Point{61, 11}, {85, 30}, {109, 44}, {141, 30}})
        EXPECT_TRUE(gpu.near(at(p.x, p.y), frame)) << p.x << "," << p.y;
    EXPECT_FALSE(gpu.near(at(112, 30), frame)) << "between the first two icons";
}

} // namespace
} // namespace app
