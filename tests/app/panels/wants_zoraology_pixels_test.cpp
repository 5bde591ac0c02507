/*
 * Fills a wants page and an interests page through their panels, draws both into one picture with
 * the real renderer and compares single pixels with the fixtures' colours. The set-up opens the
 * scripts and pictures of both pages as one list of entries. The test then attaches each panel to
 * its loaded page before showing values on it and draws last, so the places it samples are read
 * from the windows as the panels laid them out.
 */
#include "app/panels/wants_panel.h"
#include "app/panels/zoraology_panel.h"

#include "support/panel_pixels.h"
#include "support/panel_screen.h"
#include "support/wants_scripts.h"

namespace app {
namespace {

namespace fixture = wrn::test::wants;
namespace panels = wrn::test::panels;
using Rgba = wrn::test::PanelPixels::Rgba;

class WantsZoraologyPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        std::vector<wrn::test::RawEntry> entries = fixture::wantsEntries();
        // The elements of a braced list are const, so `more` is a copy of each vector; entries
        // couldn't be moved out of a reference to them.
        for (std::vector<wrn::test::RawEntry> more : {fixture::zoraologyEntries(), panels::personalityPictures()})
            for (wrn::test::RawEntry& entry : more)
                entries.push_back(std::move(entry));
        open(std::move(entries));
        gpu.open();
    }
};

// Four wants and three fears with their icons beside the interests page with its meters, drawn through the real
// renderer: every slot's icon stands in its place, every shown meter in its colour for its length.
TEST_F(WantsZoraologyPixels, theSlotsShowTheirIconsAndTheInterestsTheirMeters) {
    ASSERT_NE(gpu.renderer, nullptr);
    const int wantsPage = screen->load(0xA99D8A11, fixture::kWantsPageScript, 20, 20, -1);
    WantsPanel wants;
    wants.attach(*screen, wantsPage);
    std::vector<WantsPanel::Want> shownWants;
    std::vector<WantsPanel::Want> shownFears;
    for (int n = 0; n < 7; ++n) {
        WantsPanel::Want want;
        want.want = 100 + static_cast<std::uint32_t>(n);
        want.icon = fixture::kFirstIcon + static_cast<std::uint32_t>(n);
        // One want of the seven is held, and its icon is still expected in plain colour at both
        // sampled points.
        want.held = n == 1;
        (n < 4 ? shownWants : shownFears).push_back(want);
    }
    wants.show(shownWants, shownFears, 4, 3, {1, false, nullptr});

    const int zoraology = screen->load(0xA99D8A11, fixture::kZoraologyPageScript, 20, 180, -1);
    ZoraologyPanel panel;
    panel.attach(*screen, zoraology);
    std::vector<std::int16_t> data(230, 0);
    // Interest i is read from cell 124 + i. Steps of 55 put interests 0 and 1 (0 and 55) below
    // 100, where no meter shows, while interest 2 with 110 is the first to get one.
    for (int i = 0; i < 18; ++i)
        data[static_cast<std::size_t>(124 + i)] = static_cast<std::int16_t>(55 * i);
    panel.show(4, data, {});
    panel.showPage(kInterestsTab.tab);

    const wrn::scene::Image picture = gpu.draw(*screen, 640, 480);
    gpu.save(picture, "wants_and_interests.png");
    ASSERT_EQ(picture.width, 640u);
    auto at = [&](wrn::ui::Point p) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y));
    };
    const WantsPanel::Layout& layout = wants.layouts.at(0);
    for (std::size_t i = 0; i < 7; ++i) {
        const bool fear = i >= 4;
        const WantsPanel::Slot& slot = fear ? layout.fearSlots[i - 4] : layout.wantSlots[i];
        const wrn::ui::Point place = screen->origin(slot.place);
        for (const wrn::ui::Point inside : {wrn::ui::Point{20, 20}, wrn::ui::Point{38, 38}})
            EXPECT_TRUE(
                gpu.near(at({place.x + inside.x, place.y + inside.y}), fixture::iconColour(static_cast<int>(i)), 2))
                << "slot " << i;
    }
    for (const InterestsPage::Item& item : panel.interests.smallCells) {
        const MeterBar& meter = item.meter;
        if (!screen->visible(meter.window)) {
            EXPECT_LT(data[static_cast<std::size_t>(124 + item.shownInterest)], 100);
            continue;
        }
        const wrn::ui::Point bar = screen->origin(meter.window);
        const int length = screen->width(meter.window);
        // The two samples pin the length from both sides: for a bar 5 pixels wide, column 4 must
        // still be coloured and column 5 already black.
        EXPECT_TRUE(gpu.near(at({bar.x + length - 1, bar.y + 3}), panels::kTraitBarColour, 2));
        EXPECT_TRUE(gpu.near(at({bar.x + length, bar.y + 3}), Rgba{0, 0, 0, 255}, 2)) << "the bar ends there";
    }
}

} // namespace
} // namespace app
