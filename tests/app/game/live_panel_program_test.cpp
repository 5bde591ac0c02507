// The built program on a sample whose household's first Zora stays selected: the lot opens in live mode with that
// Zora's live panel, fed each frame.
#include "game_program.h"

#include "app/lot_ui/lot_ui.h"
#include "app/panels/live_panel.h"
#include "support/live_panel_scripts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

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

} // namespace
} // namespace app
