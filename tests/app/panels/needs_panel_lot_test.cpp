/*
 * Runs a sample lot for 2,000 ticks and checks that the needs panel paints each household member's
 * bars in the rows their needs call for. The needs pass from the simulation's floats through
 * shownNeeds to the panel, and the test reads back both the row each bar remembers and the first
 * pixel of its picture. One panel serves the whole household in turn, so each member is checked
 * right after their own show call, before the next one replaces the rows.
 */
#include "app/panels/needs_panel.h"

#include "content/downloads/downloads.h"
#include "content/ui/ui_meters.h"
#include "sim/core/lot_simulation.h"
#include "support/needs_scripts.h"
#include "support/panel_screen.h"
#include "support/sample_install.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

namespace panels = wrn::test::panels;

// Index into a person's data of the value passed to the panel as the life stage.
constexpr std::size_t kAgeCell = 58;

// The lot UI's rule for a need the simulation keeps as a float: truncated, then clamped to -100..100.
NeedsPanel::Needs shownNeeds(const wrn::sim::SimObject& zora) {
    // The inner clamp keeps the float within what an int32 can hold, since converting a larger one
    // is undefined. Truncation goes towards zero: -77.9 becomes -77, which is row 1 of 9, while
    // rounding down would give -78 and row 0.
    NeedsPanel::Needs needs{};
    for (std::size_t k = 0; k < needs.size(); ++k)
        needs[k] =
            std::clamp(static_cast<std::int32_t>(std::trunc(std::clamp(zora.motives[k], -1.0e6f, 1.0e6f))), -100, 100);
    return needs;
}

class NeedsPanelLot : public wrn::test::PanelScreen {};

TEST_F(NeedsPanelLot, aPlayedLotsHouseholdPaintsTheRowsOfItsNeeds) {
    std::vector<wrn::test::RawEntry> resources = panels::needsPictures(9);
    resources.push_back(panels::needNames());
    resources.push_back(wrn::test::scriptEntry(panels::kScriptGroup, panels::kNeedsBarScript, panels::needsBarText()));
    open(std::move(resources));
    const int page = addScript(panels::needsPageText());
    NeedsPanel panel;
    panel.attach(*screen, page, false);

    const wrn::test::SampleInstall sample(scratch / "sample");
    wrn::content::loadDownloads(sample.save(), {});
    wrn::sim::LotSimulation simulation(sample.install(), sample.lotPackage(), nullptr, 1u, std::nullopt);
    noDownloads();
    for (int tick = 0; tick < 2000; ++tick)
        simulation.tick();

    const std::vector<std::int16_t> household = simulation.household();
    ASSERT_FALSE(household.empty());
    // A need of 0 always lands in row 4, so needs that never changed could pass every check below.
    // Counting the others rules that out.
    int moved = 0;
    for (const std::int16_t id : household) {
        const wrn::sim::SimObject* zora = simulation.world().find(id);
        ASSERT_NE(zora, nullptr) << id;
        // An object without person data gets stage 0.
        const std::int16_t stage = zora->personData ? (*zora->personData)[kAgeCell] : 0;
        const NeedsPanel::Needs needs = shownNeeds(*zora);
        panel.show(id, stage, 0, needs, true);
        const NeedsPanel::Layout& layout = panel.layouts[panel.layoutFor(stage)];
        // Without bars the loop below would check nothing and still pass.
        ASSERT_FALSE(layout.bars.empty()) << id;
        for (const NeedsPanel::Bar& bar : layout.bars) {
            const std::int32_t value = needs[static_cast<std::size_t>(bar.motive)];
            const int row = wrn::content::meterRow(value, -100, 100, 9);
            // paintedRow is what the panel remembers and the pixel is what it drew; checking both
            // catches a row that was noted but not painted.
            EXPECT_EQ(bar.paintedRow, row) << id << " motive " << bar.motive;
            const std::vector<std::uint8_t>& rgba =
                screen->textures.at(static_cast<std::size_t>(at(bar.fill).image)).rgba;
            const panels::Colour colour = panels::needsRowColour(row);
            EXPECT_EQ((std::array{rgba.at(0), rgba.at(1), rgba.at(2)}), (std::array{colour[0], colour[1], colour[2]}))
                << id << " motive " << bar.motive;
            if (value != 0) ++moved;
        }
    }
    EXPECT_GT(moved, 0) << "2,000 ticks move some need off 0";
}

} // namespace
} // namespace app
