/*
 * Sets up a wants panel that tests can drive without a real clock or screen. SetUp runs start,
 * which opens the scripts, loads the page and attaches a new panel to it; show then fills the
 * slots, and slot, child and pixelOf read back what came of it. A test may call start again with
 * other animation settings, after which earlier window handles no longer count.
 */
#pragma once

#include "app/panels/wants_panel.h"

#include "support/panel_screen.h"
#include "support/wants_scripts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A wants panel on the wants page at (100, 300), over the slot and popup scripts, under a clock the test moves.
namespace app::wants_test {

namespace fixture = wrn::test::wants;

class WantsFixture : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        start();
    }

    void start(const std::map<std::uint32_t, std::vector<std::string>>& settings = {}) {
        open(fixture::wantsEntries(settings));
        page = screen->load(0xA99D8A11, fixture::kWantsPageScript, 100, 300, -1);
        ASSERT_GE(page, 0);
        panel = WantsPanel{};
        panel.attach(*screen, page);
        // The fresh panel needs its clock set again. The lambda reads the member at each call, so
        // a test just changes clock.
        panel.now = [this] { return clock; };
    }

    // Want n: its icon n, texts of its own.
    static WantsPanel::Want want(int n) {
        // Two wants of different n differ in every field set here, so comparing them tells which
        // one a slot holds. The marks and pictures keep their defaults.
        WantsPanel::Want made;
        made.want = 100 + static_cast<std::uint32_t>(n);
        made.target = static_cast<std::uint32_t>(n);
        made.icon = fixture::kFirstIcon + static_cast<std::uint32_t>(n);
        made.title = "title " + std::to_string(n);
        made.text = "text " + std::to_string(n);
        made.tip = "tip " + std::to_string(n);
        return made;
    }
    static std::vector<WantsPanel::Want> wantsFrom(int first, int count) {
        std::vector<WantsPanel::Want> made;
        for (int n = first; n < first + count; ++n)
            made.push_back(want(n));
        return made;
    }

    void show(const std::vector<WantsPanel::Want>& wants, const std::vector<WantsPanel::Want>& fears,
              WantsPanel::Refill refill = {1, false, nullptr}) {
        // Room is asked for 4 wants and 3 fears however few are passed, so the layout stays the
        // same and the places left over are empty.
        panel.show(wants, fears, 4, 3, refill);
    }

    WantsPanel::Slot& slot(std::size_t i, bool fear = false) {
        // Looked up at each call, since a show can change the layout. at() throws on a bad index,
        // and a negative shownLayout becomes a huge one.
        WantsPanel::Layout& layout = panel.layouts.at(static_cast<std::size_t>(panel.shownLayout));
        return (fear ? layout.fearSlots : layout.wantSlots).at(i);
    }
    int child(std::size_t i, std::uint32_t id, bool fear = false) { return screen->find(slot(i, fear).window, id); }

    std::vector<std::uint8_t> pixelOf(int h, int x, int y) const {
        const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(at(h).image));
        // Four bytes a pixel, row by row: (2, 40) in a picture 44 wide starts at byte (40 * 44 +
        // 2) * 4 = 7048.
        const auto first = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + x) * 4;
        return {first, first + 4};
    }
    static std::vector<std::uint8_t> rgba(const fixture::Colour& colour) { return {colour.begin(), colour.end()}; }

    int page = -1;
    WantsPanel panel;
    WantsPanel::Clock::time_point clock{std::chrono::seconds(1000)};
};

} // namespace app::wants_test
