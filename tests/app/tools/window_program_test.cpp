#include "../game/game_program.h"

#include "content/lot/lot_reader.h"
#include "support/sample_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// Under the saved view: a point on the sill of the sample's window in the east room's far wall, and the middle of
// the hole its masks cut above the sill (x from, y from, x to, y to).
constexpr std::array<int, 2> kWindowSill{966, 302};
constexpr std::array<int, 4> kWindowHole{966, 258, 984, 286};

// Of the pixels in the hole's middle, the share that wears the wall's colour: none while the hole is cut.
double wallInTheHole(const wrn::tga::Pixels& picture) {
    int wall = 0;
    int all = 0;
    for (int y = kWindowHole[1]; y <= kWindowHole[3]; ++y)
        for (int x = kWindowHole[0]; x <= kWindowHole[2]; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            wall += wallShade(p[0], p[1], p[2]) ? 1 : 0;
            ++all;
        }
    return static_cast<double>(wall) / all;
}

std::size_t windowsOf(const wrn::content::Lot& lot) {
    return static_cast<std::size_t>(std::count_if(lot.objects.begin(), lot.objects.end(), [](const auto& object) {
        return object.type && object.type->guid == wrn::test::sample::kWindowGuid;
    }));
}

// The sell button of the held object's panel as buy mode shows it.
std::optional<ClickPoint> heldSellPoint(LotScreens& lot) {
    constexpr std::uint32_t kBuyPage = 10;
    wrn::ui::Screen& screen = lot.screen;
    const int panel = lot.ui.heldPanel;
    const int page = screen.find(panel, kBuyPage);
    if (panel < 0 || page < 0) return std::nullopt;
    screen.setVisible(panel, true);
    screen.setVisible(page, true);
    return clickablePoint(screen, screen.find(page, LotUi::kHeldSell));
}

// The pointer pressed and released on the window's sill a second into the run, which puts the window in the hand,
// then moved away over the floor so that the hand carries it there.
std::vector<std::string> pickUpClicks() {
    std::vector<std::string> clicks;
    const std::string x = std::to_string(kWindowSill[0]);
    const std::string y = std::to_string(kWindowSill[1]);
    for (const auto& [when, kind] : {std::pair{"1", "1"}, {"1.5", "0"}, {"1.7", "2"}})
        clicks.insert(clicks.end(), {"--mouse-at", when, kind, x, y});
    clicks.insert(clicks.end(),
                  {"--mouse-at", "2.5", "1", std::to_string(kEastRoomFloor[0]), std::to_string(kEastRoomFloor[1])});
    return clicks;
}

class WindowProgram : public MenuGameProgram {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--window"}; }

    std::optional<wrn::tga::Pixels> run(const fs::path& shot, const std::vector<std::string>& clicks, bool saved) {
        std::vector<std::string> extra{"--lot", "1"};
        extra.insert(extra.end(), clicks.begin(), clicks.end());
        extra.insert(extra.end(), {"--run", "3.5"});
        if (saved) extra.push_back("--save-lot");
        const wrn::test::ProgramOutput output = playFirst(shot, extra);
        EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;
        keepForAPerson(shot, shot.filename().string());
        return readPicture(shot);
    }
};

// The window's hole shows on the lot as it opens; the window picked up takes its hole along, so its wall is drawn
// whole while the hand carries it, and sold it stays whole and the saved lot holds no window. Three runs, each
// picture kept for a person.
TEST_F(WindowProgram, aWindowPickedUpTakesItsHoleOutOfTheWallAndSoldLeavesTheWallWhole) {
    const fs::path lotFile = fs::path("Neighborhoods") / "N001" / "Lots" / "N001_Lot1.package";
    ASSERT_EQ(windowsOf(wrn::content::loadLot(temp / "sample" / "Save" / lotFile)), 1u);
    LotScreens lot(install());
    const std::optional<ClickPoint> sell = heldSellPoint(lot);
    ASSERT_TRUE(sell);

    const std::optional<wrn::tga::Pixels> cut = run(temp / "window_hole.png", {}, false);
    const std::optional<wrn::tga::Pixels> carried = run(temp / "window_carried.png", pickUpClicks(), false);
    std::vector<std::string> selling = pickUpClicks();
    selling.insert(selling.end(), {"--ui-click-at", "3", sell->first, sell->second});
    const std::optional<wrn::tga::Pixels> sold = run(temp / "window_sold.png", selling, true);
    ASSERT_TRUE(cut && carried && sold);
    EXPECT_LT(wallInTheHole(*cut), 0.1) << "the hole shows what lies behind the wall";
    EXPECT_GT(wallInTheHole(*carried), 0.9) << "carried, the window cuts nothing";
    EXPECT_GT(wallInTheHole(*sold), 0.9) << "sold, the wall stays whole";
    EXPECT_EQ(windowsOf(wrn::content::loadLot(save() / lotFile)), 0u) << "the sold window isn't saved";
}

} // namespace
} // namespace app
