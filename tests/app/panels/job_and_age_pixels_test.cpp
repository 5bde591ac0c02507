/*
 * Draws a job page and an age meter into one 640 x 480 picture and compares single pixels with the
 * expected colours. The data goes through the panel and the meter into the screen's windows, the
 * renderer draws these, and the test takes the places to look at from the windows' origins. Edges
 * are checked in pairs, the last pixel inside and the first one outside, so a bar that is one
 * pixel off fails.
 */
#include "app/panels/age_meter.h"

#include "content/ui/ui_meters.h"
#include "job_panel_fixture.h"
#include "support/panel_pixels.h"

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Rgba = wrn::test::PanelPixels::Rgba;

class JobAndAgePixels : public wrn::test::DrawnFixture<JobPanelFixture> {
protected:
    void SetUp() override {
        std::vector<wrn::test::RawEntry> resources = panels::jobPageResources();
        // Both sets of resources have to be in the one list handed to open, as job page and age
        // meter share the screen.
        for (wrn::test::RawEntry& entry : panels::ageMeterResources())
            resources.push_back(std::move(entry));
        // Skips JobPanelFixture::SetUp, which would open the job page's resources alone.
        PanelScreen::SetUp();
        open(resources);
        holder = addScript(panels::jobPageScriptText());
        panel.attach(*screen, holder);
        gpu.open();
    }
};

// A working adult's job page (three skill bars with their markers, the performance meter, five working days with
// today marked) beside an age meter half full, drawn through the real renderer.
TEST_F(JobAndAgePixels, theJobPageAndTheAgeMeterDrawTheirBarsAndMarks) {
    ASSERT_NE(gpu.renderer, nullptr);
    addJob();
    std::vector<std::int16_t> needs(11, 0);
    needs[4] = 1000;
    setConstants(kJobGroup, 0x1004, needs);
    needs[4] = 500;
    setConstants(kJobGroup, 0x1005, needs);
    std::vector<std::int16_t> globals(40, 0);
    globals[34] = 2;
    // The skills show as a tenth of their value: 500 gives the first bar 50 pixels and 300 the
    // third one 30. The 40 in cell 63 is the performance looked up in the palette below.
    panel.show(zora(30, working(3, {{10, 500}, {12, 700}, {11, 300}, {63, 40}})), globals, code);

    const int meterHolder = addScript(panels::ageMeterScriptText(), 420, 20);
    AgeMeter meter;
    meter.attach(*screen, meterHolder);
    meter.show(30, 50, 100, {2, 9});

    const wrn::scene::Image picture = gpu.draw(*screen, 640, 480);
    // Saved ahead of the checks, so a failing run still leaves a picture to look at.
    gpu.save(picture, "job_and_age.png");
    ASSERT_EQ(picture.width, 640u);
    // Hides the fixture's own at, which takes a window handle. The casts need coordinates that are
    // not negative.
    auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    // What shows where no bar is drawn: opaque black.
    const Rgba clear{0, 0, 0, 255};
    const wrn::ui::Point bar = screen->origin(in(0x4BDEFF01, 3));
    ASSERT_EQ(screen->width(in(0x4BDEFF01, 3)), 50);
    for (int x = 0; x < 50; ++x)
        EXPECT_TRUE(gpu.near(at(bar.x + x, bar.y + 4), panels::kSkillBarColour)) << x;
    EXPECT_TRUE(gpu.near(at(bar.x + 50, bar.y + 4), clear)) << "the bar ends at its drawn width";
    const wrn::ui::Point third = screen->origin(in(0x4BDEFF03, 3));
    EXPECT_TRUE(gpu.near(at(third.x + 29, third.y + 4), panels::kSkillBarColour));
    EXPECT_TRUE(gpu.near(at(third.x + 30, third.y + 4), clear));
    const wrn::ui::Point marker = screen->origin(panel.markers[0]);
    EXPECT_EQ(marker.x, bar.x + 90);
    EXPECT_TRUE(gpu.near(at(marker.x + 1, marker.y + 3), panels::kTodayMarkColour)) << "the marker's picture";

    const wrn::ui::Point day = screen->origin(screen->find(in(164, 0x47E74B6E), 0x0C1FC414));
    // The mark is centred across the day, with the halved difference rounded down. The four checks
    // take the pixels on both sides of its left and right edges.
    const int mark = day.x + (panels::kDayWidth - panels::kTodayMarkWidth) / 2;
    EXPECT_TRUE(gpu.near(at(mark - 1, day.y + 5), panels::kDayColour));
    EXPECT_TRUE(gpu.near(at(mark, day.y + 5), panels::kTodayMarkColour));
    EXPECT_TRUE(gpu.near(at(mark + panels::kTodayMarkWidth - 1, day.y + 5), panels::kTodayMarkColour));
    EXPECT_TRUE(gpu.near(at(mark + panels::kTodayMarkWidth, day.y + 5), panels::kDayColour));

    const wrn::ui::Point performance = screen->origin(in(167, 3));
    // The expected colour comes from the same meterRow call on the range -100 to 100, so this
    // checks the drawing and not the choice of the row.
    EXPECT_TRUE(gpu.near(at(performance.x + 20, performance.y + 4),
                         panels::paletteColour(wrn::content::meterRow(40, -100, 100, 10))));

    // Age 30 picks the stage at index 3, and its fill is again window 3 inside window 1.
    const int fill = screen->find(screen->find(screen->find(meterHolder, kZoraAgeStages[3]), 1), 3);
    const wrn::ui::Point age = screen->origin(fill);
    EXPECT_TRUE(gpu.near(at(age.x, age.y + 5), panels::kAgeFillColour));
    // 50 of 100 fills half the width, so the last coloured column is one before the middle and the
    // middle one is clear.
    EXPECT_TRUE(gpu.near(at(age.x + panels::kAgeFillWidth / 2 - 1, age.y + 5), panels::kAgeFillColour));
    EXPECT_TRUE(gpu.near(at(age.x + panels::kAgeFillWidth / 2, age.y + 5), clear));
}

} // namespace
} // namespace app
