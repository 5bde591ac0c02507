// The built program on a sample whose household's first Zora stays selected: the lot opens in live mode with that
// Zora's live panel, fed each frame.
#include "game_program.h"

#include "app/lot_ui/lot_ui.h"
#include "app/panels/live_panel.h"
#include "app/panels/needs_panel.h"
#include "support/live_panel_scripts.h"
#include "support/needs_scripts.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

constexpr std::uint32_t kTopLeftPicture = 0x7A200000; // the pause frame's top left piece

class SelectedZoraProgram : public MenuGameProgram {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--selectable"}; }
};

// The job tab as a new player clicks it on the maximised live panel: the page holder shows the job page's sub-page
// of an adult without a job, which each of the sample's household is.
TEST_F(SelectedZoraProgram, theJobTabShowsTheSubPageOfAnAdultWithoutAJob) {
    namespace panels = wrn::test::panels;
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    lot.ui.setMode(LotUi::live);
    const int button = screen.find(screen.find(lot.ui.livePanel, live_ids::kMaximizedTabBar), live_ids::kTabButtons[2]);
    const auto click = clickablePoint(screen, button);
    ASSERT_TRUE(click);
    ASSERT_EQ(lot.ui.clicked(button), LotUi::Action::none);
    ASSERT_EQ(lot.ui.liveZora.tab, LivePanel::job);
    const int sub = screen.find(lot.ui.liveZora.jobPage, panels::kAdultJobPage);
    ASSERT_GE(sub, 0);
    const wrn::ui::Point at = screen.origin(sub);
    const auto x = static_cast<std::uint32_t>(at.x + screen.width(sub) / 2);
    const auto y = static_cast<std::uint32_t>(at.y + screen.height(sub) / 2);

    const fs::path job = temp / "job.png";
    const fs::path plain = temp / "plain.png";
    const wrn::test::ProgramOutput clicked = playFirst(job, {"--lot", "1", "--ui-click", click->first, click->second});
    const wrn::test::ProgramOutput unclicked = playFirst(plain, {"--lot", "1"});
    for (const wrn::test::ProgramOutput* output : {&clicked, &unclicked})
        EXPECT_EQ(output->err.find("couldn't load the"), std::string::npos) << output->err;
    const std::optional<wrn::tga::Pixels> shown = readPicture(job);
    const std::optional<wrn::tga::Pixels> before = readPicture(plain);
    ASSERT_TRUE(shown && before);
    const std::uint8_t rgb[3] = {panels::kAdultJobColour[0], panels::kAdultJobColour[1], panels::kAdultJobColour[2]};
    EXPECT_LE(distance(*shown, x, y, rgb), 2) << "the sub-page in the page holder";
    EXPECT_GT(distance(*before, x, y, rgb), 30) << "another tab's page before the click";
    keepForAPerson(job, "job_tab.png");
}

// The selected Zora's needs as a new player first sees them: the lot opens paused in live mode with the needs tab
// open, the first slot of the grown-up's layout painted in a row of the sample's needs palette, and the pause frame
// round the screen; once the lot runs the frame is gone.
TEST_F(SelectedZoraProgram, theNeedsPagePaintsTheFirstSlotInAPaletteRowAndThePauseFrameStandsWhilePaused) {
    namespace panels = wrn::test::panels;
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    lot.ui.setMode(LotUi::live);
    const NeedsPanel& needs = lot.ui.liveZora.needsPanel;
    const NeedsPanel::Layout& grownUp = needs.layouts[needs.layoutFor(wrn::test::sample::kZoraAge)];
    const int slot = screen.find(grownUp.window, 161);
    const auto bar = std::find_if(grownUp.bars.begin(), grownUp.bars.end(),
                                  [&](const NeedsPanel::Bar& made) { return made.slot == slot; });
    ASSERT_NE(bar, grownUp.bars.end()) << "no bar in the first slot";
    // In the fill's opaque left half.
    const wrn::ui::Point fill = screen.origin(bar->fill);
    const auto x = static_cast<std::uint32_t>(fill.x + panels::kNeedsFillWidth / 4);
    const auto y = static_cast<std::uint32_t>(fill.y + panels::kNeedsFillHeight / 2);

    const fs::path paused = temp / "needs.png";
    const fs::path running = temp / "running.png";
    const wrn::test::ProgramOutput still = playFirst(paused, {"--lot", "1", "--run", "1"});
    const wrn::test::ProgramOutput unpaused = playFirst(running, {"--lot", "1", "--unpaused", "--run", "1"});
    for (const wrn::test::ProgramOutput* output : {&still, &unpaused})
        EXPECT_EQ(output->err.find("couldn't load the"), std::string::npos) << output->err;
    const std::optional<wrn::tga::Pixels> shown = readPicture(paused);
    const std::optional<wrn::tga::Pixels> ran = readPicture(running);
    ASSERT_TRUE(shown && ran);
    const auto rgbOf = [](const panels::Colour& colour) { return std::array{colour[0], colour[1], colour[2]}; };
    const auto near = [](const wrn::tga::Pixels& picture, std::uint32_t px, std::uint32_t py,
                         const std::array<std::uint8_t, 3>& rgb) {
        const std::uint8_t wanted[3] = {rgb[0], rgb[1], rgb[2]};
        return distance(picture, px, py, wanted) <= 2;
    };
    bool inARow = false;
    for (int row = 0; row < 9; ++row)
        inARow = inARow || near(*shown, x, y, rgbOf(panels::needsRowColour(row)));
    EXPECT_TRUE(inARow) << "the first slot's fill isn't in a row of the needs palette";
    // The colour of the frame's top left piece as the install's UI holds it.
    const std::optional<wrn::tga::Pixels> piece = lot.data.image(panels::kPictureGroup, kTopLeftPicture);
    ASSERT_TRUE(piece && !piece->rgba.empty());
    const std::array<std::uint8_t, 3> corner{piece->rgba[0], piece->rgba[1], piece->rgba[2]};
    EXPECT_TRUE(near(*shown, 0, 0, corner)) << "the pause frame's corner while paused";
    EXPECT_FALSE(near(*ran, 0, 0, corner)) << "the pause frame while the lot runs";
    keepForAPerson(paused, "needs.png");
}

} // namespace
} // namespace app
