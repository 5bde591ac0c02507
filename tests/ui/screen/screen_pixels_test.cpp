#include "ui/screen/screen_fixture.h"

#include "support/panel_pixels.h"

namespace wrn::ui {
namespace {

using Rgba = test::PanelPixels::Rgba;

class ScreenPixels : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gpu.open();
        gpu.clear = {0.2f, 0.4f, 0.6f};
    }
    void TearDown() override {
        gpu.close();
        ScreenTest::TearDown();
    }

    // The screen's quads at scale 1 over no world, drawn off screen at 64 x 64.
    scene::Image drawn() { return gpu.draw(*screen, 64, 64); }

    static Rgba pixel(const scene::Image& picture, std::uint32_t x, std::uint32_t y) {
        return test::PanelPixels::pixel(picture, x, y);
    }

    static void expectNear(const Rgba& got, const Rgba& want) {
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], 1) << "channel " << k;
    }

    test::PanelPixels gpu;
};

// A four-frame button strip of 16 x 16 frames: disabled, normal, held, hovered.
constexpr std::array<Rgba, 4> kFrames{
    {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {230, 200, 40, 255}}};
constexpr Rgba kClear{51, 102, 153, 255};

std::vector<std::uint8_t> stripTga() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x)
            rgba.insert(rgba.end(), kFrames[x / 16].begin(), kFrames[x / 16].end());
    }
    return rgbaTga(64, 16, rgba);
}

TEST_F(ScreenPixels, aHoveredScriptButtonShowsItsHoveredFrameThroughTheRenderer) {
    ASSERT_NE(gpu.renderer, nullptr);
    open({test::pictureEntry(kUiGroup, 9, stripTga())});
    const int button =
        addScript("<LEGACY iid=IGZWinBtn area=(24,20,40,36) image={7F001234,9} showcaption=no winflag_visible=yes>");
    ASSERT_GE(at(button).image, 0);
    EXPECT_EQ(screen->mouse(32, 28, false, 0), std::nullopt);
    ASSERT_EQ(at(button).state, 1);

    const scene::Image hovered = drawn();
    ASSERT_EQ(hovered.width, 64u);
    ASSERT_EQ(hovered.height, 64u);
    expectNear(pixel(hovered, 32, 28), kFrames[3]);
    // Inside the button's corners, and the clear colour just outside each of its sides and far from it.
    for (const auto& [x, y] : {std::pair{24u, 20u}, std::pair{39u, 35u}})
        expectNear(pixel(hovered, x, y), kFrames[3]);
    for (const auto& [x, y] : {std::pair{23u, 28u}, std::pair{40u, 28u}, std::pair{32u, 19u}, std::pair{32u, 36u},
                               std::pair{2u, 2u}, std::pair{60u, 60u}})
        expectNear(pixel(hovered, x, y), kClear);

    test::PanelPixels::save(hovered, "hovered_button.png");

    // Moving off gives the normal frame, from the slot already uploaded.
    screen->mouse(2, 2, false, 0);
    ASSERT_EQ(at(button).state, 0);
    expectNear(pixel(drawn(), 32, 28), kFrames[1]);
}

} // namespace
} // namespace wrn::ui
