#include "app/widgets/options_list.h"

#include "support/panel_pixels.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <algorithm>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Rgba = wrn::test::PanelPixels::Rgba;

constexpr int kListX = 20;
constexpr int kListY = 10;

class OptionListPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        gpu.open();
    }
};

// The bar drawn from the game's striped pictures beside 25 code-built rows scrolled to the last: the thumb's normal
// frame at its place, the track's end cap at the holder's bottom, and the last row's caption in the last row.
TEST_F(OptionListPixels, aScrolledListShowsItsThumbTrackCapAndLastRowThroughTheRenderer) {
    ASSERT_NE(gpu.renderer, nullptr);
    open(panels::resources());
    const int list = screen->addWindows({holder(160, 170)}, kListX, kListY, -1);
    OptionsList options;
    options.attach(*screen, list, "");
    std::vector<std::string> texts;
    for (int k = 0; k < 25; ++k)
        texts.push_back("Row " + std::to_string(k));
    options.setRows(texts);
    options.rows.showRow(24);
    ASSERT_EQ(options.rows.top, 15);
    const GameScrollBar& bar = options.rows.bar;
    ASSERT_EQ(bar.thumbSize, 68);
    ASSERT_EQ(bar.thumbPosition, 102);

    const wrn::scene::Image picture = gpu.draw(*screen, 220, 200);
    gpu.save(picture, "option_list.png");
    ASSERT_EQ(picture.width, 220u);
    const auto barLeft = static_cast<std::uint32_t>(kListX + 160 + 3);
    const auto barMiddle = barLeft + 8;
    auto at = [&](std::uint32_t x, int y) { return gpu.pixel(picture, x, static_cast<std::uint32_t>(kListY + y)); };

    // The thumb (16 wide) covers the track's first 16 columns from y 102 to 170; the track's last columns show
    // beside it.
    const std::uint32_t beside = barLeft + 18;
    EXPECT_TRUE(gpu.near(at(barMiddle, 102 + 34), panels::kThumbFrameColours[1])) << "the thumb's middle";
    EXPECT_TRUE(gpu.near(at(barMiddle, 102 + 1), panels::kThumbFrameColours[1])) << "the thumb's start cap";
    EXPECT_TRUE(gpu.near(at(barMiddle, 168), panels::kThumbFrameColours[1])) << "the thumb's end cap";
    EXPECT_TRUE(gpu.near(at(beside, 168), panels::kTrackEndColour)) << "the track's end cap at the bottom";
    EXPECT_TRUE(gpu.near(at(beside, 100), panels::kTrackMiddleColour)) << "the track's middle";
    EXPECT_TRUE(gpu.near(at(barMiddle, 50), panels::kTrackMiddleColour)) << "the track above the thumb";
    EXPECT_TRUE(gpu.near(at(barMiddle, 1), panels::kTrackStartColour)) << "the track's start cap";
    EXPECT_TRUE(gpu.near(at(barLeft + 21, 100), Rgba{0, 0, 0, 255})) << "past the bar";

    // The caption of row 24 stands in the last visible row (y 153 .. 169): its lit pixels over the black clear span
    // the caption's width, and match those of "Row 23" in the row above but for the last digit.
    // Per column right of the check box, how many of the row's pixels are lit.
    auto litCounts = [&](int rowTop) {
        std::vector<int> counts;
        for (std::uint32_t x = kListX + panels::kCheckFrame + 2; x < kListX + 160; ++x) {
            int lit = 0;
            for (int y = rowTop; y < rowTop + 17; ++y) {
                const Rgba p = gpu.pixel(picture, x, static_cast<std::uint32_t>(kListY + y));
                lit += p[0] + p[1] + p[2] > 40 ? 1 : 0;
            }
            counts.push_back(lit);
        }
        return counts;
    };
    auto firstLit = [](const std::vector<int>& counts) {
        return std::find_if(counts.begin(), counts.end(), [](int n) { return n > 0; }) - counts.begin();
    };
    auto lastLit = [](const std::vector<int>& counts) {
        return counts.rend() - std::find_if(counts.rbegin(), counts.rend(), [](int n) { return n > 0; });
    };
    const std::vector<int> last = litCounts(153);
    const std::vector<int> above = litCounts(136);
    ASSERT_LT(firstLit(last), std::ssize(last));
    EXPECT_NEAR(lastLit(last) - firstLit(last), screen->textSize("OptionsText", "Row 24").width, 2);
    EXPECT_EQ(firstLit(last), firstLit(above));
    const std::ptrdiff_t prefixEnd = firstLit(last) + screen->textSize("OptionsText", "Row 2").width - 1;
    EXPECT_TRUE(std::equal(last.begin(), last.begin() + prefixEnd, above.begin())) << "the same \"Row 2\"";
    EXPECT_NE(last, above) << "another last digit";
    const std::vector<int> below = litCounts(170);
    EXPECT_EQ(firstLit(below), std::ssize(below)) << "nothing below the last row";
    EXPECT_EQ(screen->text(options.rowWindows[24]), "Row 24");
    EXPECT_TRUE(screen->visible(options.rowWindows[24]));
    EXPECT_EQ(screen->y(options.rowWindows[24]), 153);
}

} // namespace
} // namespace app
