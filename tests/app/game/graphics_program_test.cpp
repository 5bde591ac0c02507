// The graphics page in the built program on the sample writer's install, as a new player uses it: the saved window
// size taken before the window opens, and a UI size applied and kept through the page's clicks.
#include "game_program.h"

#include "app/lot_ui/lot_ui.h"
#include "app/options/graphics_options_panel.h"
#include "content/install/installed_packs.h"
#include "content/settings/user_props.h"
#include "content/ui/ui_data.h"
#include "support/built_paths.h"
#include "support/options_scripts.h"
#include "ui/fonts/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;
using Page = GraphicsOptionsPanel;

TEST_F(MenuGameProgram, theMenuOpensAtTheSavedScreenSize) {
    wrn::test::writeFile(save() / "Config" / "userProps.xml",
                         wrn::test::options::propsFileText({{"activeDeviceDisplayMode", "1024x768x32x0"}}));
    const fs::path picture = temp / "menu.png";
    const wrn::test::ProgramOutput output = wrn::test::runCaptured(
        wrn::test::gameProgram(),
        {install().string(), "--menu", "--user", save().string(), "--no-audio", "--shot", picture.string()},
        temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
    ASSERT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(hasLineWith(output.out, "info: drawing with ", " in a 1024 x 768 window")) << output.out;
    const std::optional<wrn::tga::Pixels> shot = readPicture(picture);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1024u);
    EXPECT_EQ(shot->height, 768u);
}

// On the sample lot: the options button, the box's Graphics button, 125% in the UI Size group, Apply, then Keep in
// the confirmation box. Each point is found by laying the same scripts out in a screen of the window's size.
TEST_F(MenuGameProgram, aUiSizeAppliedAndKeptIsSavedIntoTheProgramsOptionFile) {
    wrn::content::UiData data(install());
    wrn::ui::Fonts fonts(install());
    wrn::ui::Screen screen(data, fonts);
    screen.screenSize = {1280, 800};
    LotUi ui(screen, 1280, 800);
    ui.setFolders(data, install(), wrn::content::findProducts(install()), save());
    ui.load();
    ui.load();
    ui.open();
    ui.hasFamily = true;
    std::vector<std::string> clicks{"--lot", "1"};
    const auto click = [&](int window) {
        const auto point = clickablePoint(screen, window);
        if (!point) return false;
        clicks.insert(clicks.end(), {"--ui-click", point->first, point->second});
        return true;
    };
    ASSERT_TRUE(click(screen.find(ui.controlPanel, LotUi::kOptionsButton)));
    ui.setMode(LotUi::options);
    const int graphicsButton = screen.find(ui.optionsPanel, OptionsMenu::kGraphicsButton);
    ASSERT_TRUE(click(graphicsButton));
    ASSERT_EQ(ui.clicked(graphicsButton), LotUi::Action::none);
    const Page& page = ui.graphicsOptions;
    ASSERT_EQ(ui.optionsMenu.openPage, page.page);
    const int larger = screen.find(screen.find(page.page, Page::kUiSizeGroup), 0xD9);
    ASSERT_TRUE(click(larger));
    ui.clicked(larger);
    const int apply = screen.find(page.page, Page::kApply);
    ASSERT_TRUE(click(apply));
    ui.clicked(apply);
    ASSERT_TRUE(page.box.isOpen());
    ASSERT_TRUE(click(screen.find(page.box.topWindow, Page::kKeep)));

    const wrn::test::ProgramOutput output = playFirst(temp / "graphics.png", clicks);
    EXPECT_EQ(wrn::content::readZelProps(save()).values["uiScale"], "125") << output.out;
    for (const std::string* stream : {&output.out, &output.err})
        EXPECT_EQ(stream->find("the panel's script is missing"), std::string::npos) << *stream;
}

} // namespace
} // namespace app
