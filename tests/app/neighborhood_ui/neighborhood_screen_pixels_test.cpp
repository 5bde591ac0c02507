#include "app/neighborhood_ui/neighborhood_screen_fixture.h"

#include "support/panel_pixels.h"
#include "support/panel_scripts.h"

namespace app::test {
namespace {

using Rgba = wrn::test::PanelPixels::Rgba;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr Rgba kGround{60, 110, 50, 255};
constexpr Rgba kCatalogColour{30, 200, 220, 255};
constexpr std::uint32_t kGroundPicture = 0x4E0000FF;

class HoodPixels : public wrn::test::DrawnFixture<HoodScreen> {
protected:
    void SetUp() override {
        HoodScreen::SetUp();
        gpu.open();
    }

    Rgba at(int x, int y) const {
        return wrn::test::PanelPixels::pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
    // The ground under white of that alpha, as straight-alpha blending draws it.
    static Rgba whitened(double alpha) {
        Rgba out{};
        for (std::size_t k = 0; k < 3; ++k)
            out[k] = static_cast<std::uint8_t>(std::lround(kGround[k] * (1 - alpha / 255) + alpha));
        out[3] = 255;
        return out;
    }

    static std::string text(const Rgba& c) {
        return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + " " +
               std::to_string(c[3]);
    }

    wrn::scene::Image picture;
};

// The screen over the drawn view (here one ground picture): the bar along the bottom, the lots bin above it with
// its catalog slots, a family's card beside its lot in its glow with the pointer glow reaching to the lot, and the
// tag over another lot.
TEST_F(HoodPixels, theScreenDrawsItsBarBinCardGlowsAndTagOverTheView) {
    ASSERT_NE(gpu.renderer, nullptr);
    std::vector<wrn::test::RawEntry> resources = hood_ui::resources();
    resources.push_back(wrn::test::pictureEntry(hood_ui::kPictureGroup, kGroundPicture,
                                                wrn::test::panels::solidPicture(8, 8, kGround)));
    open(std::move(resources));
    make(kWidth, kHeight);
    addScript("<LEGACY iid=IGZWinGen id=0x77 area=(0,0,1024,768) image={499DB772,4E0000FF} imagerect=(0,0,8,8) "
              "winflag_visible=yes>");
    NeighborhoodUi::Content content;
    for (int k = 0; k < 3; ++k) {
        wrn::tga::Pixels lot{4, 4, {}};
        for (int p = 0; p < 16; ++p)
            lot.rgba.insert(lot.rgba.end(), kCatalogColour.begin(), kCatalogColour.end());
        content.catalogPictures.push_back(lot);
    }
    content.cards[1] = familyCard("Pleasant", "Home", 20000, "A household of three.");
    content.cards[2] = forSaleCard("Empty lot", 975, 975);
    openHood(std::move(content), "Pleasant Valley");
    ui->showBin(NeighborhoodUi::Bin::lots);
    ui->showCard(1, 150, 300);
    ui->showTag(2, 800, 300);
    const NeighborhoodUiProbe p = probe();
    ASSERT_EQ(screen->x(p.card()), 210);
    ASSERT_EQ(screen->y(p.card()), (kHeight - hood_ui::kCardHeight) / 2);

    picture = gpu.draw(*screen, kWidth, kHeight);
    gpu.save(picture, "neighborhood_screen.png");
    ASSERT_EQ(picture.width, static_cast<std::uint32_t>(kWidth));
    ASSERT_EQ(picture.height, static_cast<std::uint32_t>(kHeight));
    const int barTop = kHeight - hood_ui::kBarHeight;
    EXPECT_TRUE(gpu.near(at(50, barTop + 5), hood_ui::kBarColour)) << "the bar's piece at the bottom left";
    EXPECT_TRUE(gpu.near(at(700, kHeight - 5), kGround)) << "the view beside the bar's pieces";
    EXPECT_TRUE(gpu.near(at(112 + 650, barTop - 30), hood_ui::kBinColour)) << "the open lots bin";
    EXPECT_TRUE(gpu.near(at(112 + 52 + 40, barTop - 3), kCatalogColour)) << "the first catalog slot's picture";
    EXPECT_TRUE(gpu.near(at(112 + 95 * 3 + 52 + 40, barTop - 3), hood_ui::kStripColour)) << "no fourth slot";
    EXPECT_TRUE(gpu.near(at(210 + 200, 234 + 260), hood_ui::kFrameColour)) << "the card's frame";

    // The card glow past the card's right edge, away from the pointer: the frame's right edge is at 606, the glow's
    // rounded rectangle 6 inside it with the corner radius 30; and the pointer glow at full strength near the lot.
    const int frameRight = 210 + hood_ui::kCardFrameInset + 392;
    const double d = 614.5 - (frameRight - 36);
    const Rgba glow = whitened(static_cast<double>(std::lround((1 - (d - 30) / 24) * 112)));
    EXPECT_TRUE(gpu.near(at(614, 234 + 150), glow, 3))
        << "the card glow: " << text(at(614, 234 + 150)) << " for " << text(glow);
    EXPECT_TRUE(gpu.near(at(160, 300), whitened(112), 3)) << "the pointer glow by the lot: " << text(at(160, 300));
    EXPECT_TRUE(gpu.near(at(150, 200), kGround)) << "beside the pointer";

    // The tag: its stretched picture and the for-sale line in it.
    const int tagX = screen->x(p.tag());
    const int tagY = screen->y(p.tag());
    EXPECT_EQ(tagY, 300 - 28 - screen->height(p.tag()));
    EXPECT_TRUE(gpu.near(at(tagX + 5, tagY + screen->height(p.tag()) / 2), hood_ui::kTagColour)) << "the tag";
    int dark = 0;
    const int line = p.tagLines()[0].text;
    const auto [lineX, lineY] = place(line);
    for (int y = lineY; y < lineY + screen->height(line); ++y)
        for (int x = lineX; x < lineX + screen->width(line); ++x)
            dark += at(x, y)[0] < 120 ? 1 : 0;
    EXPECT_GT(dark, 20) << "the tag's text in black";
}

} // namespace
} // namespace app::test
