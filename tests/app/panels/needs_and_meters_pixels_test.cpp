/*
 * Draws the needs page, the mood meters, the aspiration bars and the pause frame together and
 * compares single pixels of the rendered picture with the colours of the test pictures. The
 * fixture merges the resources of all panels into one set, opens the screen on it and then opens
 * the renderer. The test attaches and fills each panel, draws once, and finds its sample points
 * through the origins of the windows, so they follow the layout. The expected rows and columns
 * come from the same meterRow function that other panel tests use.
 */
#include "app/panels/mood_meters.h"
#include "app/panels/needs_panel.h"
#include "app/panels/pause_frame.h"

#include "content/ui/ui_meters.h"
#include "support/needs_scripts.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"
#include "support/ui_package.h"

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Rgba = wrn::test::PanelPixels::Rgba;

class NeedsAndMetersPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        std::vector<wrn::test::RawEntry> resources = panels::needsPictures(9);
        // Elements of an initializer list are const, so each set is copied into more, and its
        // entries can then be moved out of that copy.
        for (std::vector<wrn::test::RawEntry> more : {panels::meterPictures(), panels::pausePictures()})
            for (wrn::test::RawEntry& entry : more)
                resources.push_back(std::move(entry));
        resources.push_back(panels::needNames());
        resources.push_back(
            wrn::test::scriptEntry(panels::kScriptGroup, panels::kNeedsBarScript, panels::needsBarText()));
        resources.push_back(
            wrn::test::scriptEntry(panels::kScriptGroup, panels::kPauseFrameScript, panels::pauseFrameText()));
        open(std::move(resources));
        gpu.open();
    }
};

// A Zora's needs page with its eight bars at set values, the mood meters, the aspiration bars and the pause frame
// around a 640 × 480 screen, drawn through the real renderer.
TEST_F(NeedsAndMetersPixels, theBarsTakeTheirPaletteRowsAndTheFrameStandsInTheCorners) {
    // Nothing below can be drawn without a renderer, so the test stops here if opening it gave
    // none.
    ASSERT_NE(gpu.renderer, nullptr);
    NeedsPanel needs;
    needs.attach(*screen, addScript(panels::needsPageText(), 60, 60), false);
    NeedsPanel::Needs values{};
    // With 9 rows over -100..100 these values give rows 0, 1, 2, 3, 4, 5, 6 and 8: for example -75
    // gives 25 * 9 / 200 = 1.125, so row 1, and 100 is held at the last row. Nearly every bar thus
    // differs from its neighbours, and a swapped pair would show.
    const std::array<std::pair<int, std::int32_t>, 8> set{
        {{7, -100}, {6, -75}, {8, -50}, {9, -25}, {5, 0}, {15, 25}, {14, 50}, {13, 100}}};
    for (const auto& [motive, value] : set)
        values[static_cast<std::size_t>(motive)] = value;
    needs.show(3, 19, 0, values, true);

    const int meterPanel = addScript(panels::meterPanelText(), 220, 60);
    MoodMeter mood;
    mood.attach(*screen, meterPanel);
    mood.show(50, 0);
    AspirationBars bars;
    bars.attach(*screen, meterPanel);
    bars.show(80, 15000, 60, 2);

    PauseFrame frame;
    frame.attach(*screen, 640, 480);
    frame.show(true);

    const wrn::scene::Image picture = gpu.draw(*screen, 640, 480);
    gpu.save(picture, "needs_and_meters.png");
    ASSERT_EQ(picture.width, 640u);
    // Hides the fixture's at(window) for the rest of the test; from here on at takes pixel
    // coordinates.
    auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    // Stage 19 uses layout 2, the one with eight bars.
    const std::vector<NeedsPanel::Bar>& shown = needs.layouts[2].bars;
    ASSERT_EQ(shown.size(), 8u);
    for (const NeedsPanel::Bar& bar : shown) {
        const int row = wrn::content::meterRow(values[static_cast<std::size_t>(bar.motive)], -100, 100, 9);
        const wrn::ui::Point fill = screen->origin(bar.fill);
        // Two points far apart show that the colour fills the bar and not just its corner.
        for (const wrn::ui::Point inside : {wrn::ui::Point{2, 2}, wrn::ui::Point{30, 7}})
            EXPECT_TRUE(gpu.near(at(fill.x + inside.x, fill.y + inside.y), panels::needsRowColour(row), 2))
                << "motive " << bar.motive << " row " << row;
    }
    // Mood 50 gives 150 * 20 / 200 = column 15.
    const int column = wrn::content::meterRow(50, -100, 100, 20);
    for (const MoodMeter::Meter& meter : mood.meters) {
        const wrn::ui::Point place = screen->origin(meter.window);
        EXPECT_TRUE(gpu.near(at(place.x + 3, place.y + 3), panels::meterColumnColour(column), 2));
    }
    const wrn::ui::Point score = screen->origin(bars.scoreBar.window);
    // A score of 15000 is half of 30000, hence column 50.
    EXPECT_TRUE(gpu.near(at(score.x + 3, score.y + 2), panels::meterColumnColour(50), 2));
    EXPECT_TRUE(gpu.near(at(0, 0), panels::pauseColour(PauseFrame::topLeft), 2));
    // The last pixel of a 640 × 480 picture, because coordinates start at 0.
    EXPECT_TRUE(gpu.near(at(639, 479), panels::pauseColour(PauseFrame::bottomRight), 2));
    EXPECT_TRUE(gpu.near(at(320, 2), panels::pauseColour(PauseFrame::top), 2));
    EXPECT_TRUE(gpu.near(at(320, 240), Rgba{0, 0, 0, 255})) << "nothing over the lot's middle";
}

} // namespace
} // namespace app
