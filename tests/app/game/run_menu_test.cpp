// The menu game on the X server: runMenu in this process with the real renderer, and the built program on the
// sample writer's install, its menu and neighborhood pictures and its window.
#include "game_program.h"

#include "app/crash/catcher.h"
#include "app/game/run_menu.h"

#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/viewer/sample_neighborhood.h"
#include "platform/platform_session.h"
#include "support/built_paths.h"
#include "support/lot_ui_scripts.h"
#include "support/neighborhood_ui_scripts.h"
#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/sample_lot_scene.h"
#include "support/sample_ui.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/x_close.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// The menu: its backdrop covers the whole window, centre and corners (a few pixels in, where the filtered
// picture's edge no longer reaches into the frame it leaves out).
std::optional<wrn::tga::Pixels> expectMenuPicture(const fs::path& path, std::uint32_t width, std::uint32_t height) {
    std::optional<wrn::tga::Pixels> picture = readPicture(path);
    EXPECT_TRUE(picture) << path;
    if (!picture) return picture;
    EXPECT_EQ(picture->width, width);
    EXPECT_EQ(picture->height, height);
    EXPECT_LE(distance(*picture, width / 2, height / 2, wrn::test::kMenuColour), 2);
    EXPECT_LE(distance(*picture, 4, 4, wrn::test::kMenuColour), 2);
    EXPECT_LE(distance(*picture, width - 5, height - 5, wrn::test::kMenuColour), 2);
    return picture;
}

// The centre of a part of the menu, given relative to the menu, in a 1280 x 800 window (UI scale 1).
std::pair<std::uint32_t, std::uint32_t> onMenu(int x, int y) {
    const int menuX = (1280 - wrn::test::kMenuWidth) / 2;
    const int menuY = (800 - wrn::test::kMenuHeight) / 2;
    return {static_cast<std::uint32_t>(menuX + x), static_cast<std::uint32_t>(menuY + y)};
}

class RunMenuTest : public wrn::test::PlatformSession {
protected:
    void SetUp() override {
        PlatformSession::SetUp();
        wrn::test::writeSampleUi(sample.install());
        fs::create_directories(temp / "Save");
        options.saveFolder = temp / "Save";
        options.picturePath = temp / "menu.png";
        options.noAudio = true;
    }

    std::string run() {
        testing::internal::CaptureStdout();
        const int code = runMenu(sample.install(), wrn::test::shaderSources(), options);
        crash::callOffClosingWatch(); // this program goes on past the game's closing
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        return out;
    }

    wrn::test::TempFolder temp;
    wrn::test::SampleInstall sample{temp / "sample"};
    MenuOptions options;
};

TEST_F(RunMenuTest, writesTheMenusPictureAtTheWindowsSize) {
    const std::string out = run();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", "loading the game's UI")) << out;
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", "1 UI and text packages, 1 font faces")) << out;
    EXPECT_TRUE(hasLineWith(out, "info: drawing with ", " in a 1280 x 800 window")) << out;
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", "wrote " + options.picturePath.string())) << out;
    expectMenuPicture(options.picturePath, 1280, 800);

    options.windowWidth = 640;
    options.windowHeight = 400;
    options.sizeGiven = true;
    options.timings = true;
    const std::string small = run();
    EXPECT_TRUE(hasLineWith(small, "info: drawing with ", " in a 640 x 400 window")) << small;
    EXPECT_NE(small.find("info: timings:\n"), std::string::npos) << "the run's timings at its end";
    // The 800 x 600 menu is larger than the window and covers it.
    const std::optional<wrn::tga::Pixels> picture = readPicture(options.picturePath);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640u);
    EXPECT_LE(distance(*picture, 320, 200, wrn::test::kMenuColour), 2);
}

TEST_F(RunMenuTest, aPictureInAMissingFolderEndsTheRun) {
    options.picturePath = temp / "missing" / "menu.png";
    testing::internal::CaptureStdout();
    try {
        runMenu(sample.install(), wrn::test::shaderSources(), options);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "couldn't save the picture");
    }
    testing::internal::GetCapturedStdout();
}

// The sample's lot entered from its neighborhood, shown with the real renderer and run for a few frames before its
// picture: the house stands on its ground, its floor and far walls drawn.
TEST_F(RunMenuTest, showsThePlayedLotWithTheRealRendererAndDrawsItsFrames) {
    const wrn::test::ProgramOutput written =
        wrn::test::runCaptured(wrn::test::sampleInstallWriter(), {(temp / "written").string()}, temp.path());
    ASSERT_EQ(written.exitCode, 0) << written.err;
    options.saveFolder = temp / "written" / "Save";
    options.playNeighborhood = 0;
    options.lotNumber = 1;
    options.seed = 1;
    options.runSeconds = 0.5;
    options.picturePath = temp / "lot.png";
    testing::internal::CaptureStdout();
    EXPECT_EQ(runMenu(temp / "written" / "Install", wrn::test::shaderSources(), options), 0);
    crash::callOffClosingWatch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(hasLineWith(out, "info: lot 1 shown after ", " s")) << out;
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", "wrote " + options.picturePath.string())) << out;
    const std::optional<wrn::tga::Pixels> picture = readPicture(options.picturePath);
    ASSERT_TRUE(picture);
    EXPECT_GT(lotPixels(*picture, floorShade), 20000) << "the floor";
    EXPECT_GT(lotPixels(*picture, wallShade), 20000) << "the far walls";
    keepForAPerson(options.picturePath, "shown_lot.png");
}

TEST_F(MenuGameProgram, writesTheMenusPictureWithTheNeighborhoodsTileAndTheZora) {
    const fs::path path = temp / "menu.png";
    const wrn::test::ProgramOutput output = wrn::test::runCaptured(
        wrn::test::gameProgram(),
        {install().string(), "--menu", "--user", save().string(), "--shot", path.string(), "--no-audio"}, temp.path(),
        {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", "1 neighborhoods")) << output.out;
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", "wrote " + path.string())) << output.out;
    const std::optional<wrn::tga::Pixels> picture = expectMenuPicture(path, 1280, 800);
    ASSERT_TRUE(picture);

    using namespace wrn::test;
    const int tileX = kTileContainerX + (kTileContainerWidth - 3 * kTileWidth - 8) / 2;
    const int tileY = kTileContainerY + (kTileContainerHeight - kTileHeight) / 2;
    const auto [x, y] =
        onMenu(tileX + (kTilePictureLeft + kTilePictureRight) / 2, tileY + (kTilePictureTop + kTilePictureBottom) / 2);
    EXPECT_LE(distance(*picture, x, y, kHoodVideoColours[0]), 2) << "the tile shows its video's first frame";
    for (int k = 0; k < 2; ++k) {
        const auto [zoraX, zoraY] = onMenu(kZoraLeft[k] + kZoraWidth / 2, kZoraTop + kZoraHeight / 2);
        EXPECT_LE(distance(*picture, zoraX, zoraY, kZoraColours[k]), 2) << "Zora " << k;
    }
}

TEST_F(MenuGameProgram, writesThePreviewOfTheFirstNeighborhood) {
    const fs::path path = temp / "preview.png";
    const wrn::test::ProgramOutput output = preview(path);
    const std::optional<wrn::tga::Pixels> picture = readPicture(path);
    ASSERT_TRUE(picture) << output.out << output.err;
    // The preview's picture window, at (16, 44)-(208, 188) of its panel at (160, 120) of the menu.
    const auto [x, y] = onMenu(160 + 112, 120 + 116);
    EXPECT_LE(distance(*picture, x, y, wrn::test::kHoodPictureColour), 2) << "the neighborhood's picture file";
}

TEST_F(MenuGameProgram, opensAWindowThatClosesCleanly) {
    const int pid = startMenuGame();
    ASSERT_GT(pid, 0);
    const std::string window = wrn::test::awaitWindow("Wrenhold", 60000);
    ASSERT_FALSE(window.empty()) << "no window";
    EXPECT_NE(window.find("Width: 1280"), std::string::npos) << window;
    ASSERT_TRUE(wrn::test::askWindowToClose("Wrenhold"));
    EXPECT_EQ(wrn::test::waitForExit(pid, 60000), 0);
    const std::string out = output();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "window closed")) << out;
    EXPECT_FALSE(wrn::paths::saveFolderBusy(save()));
}

// The menu has no quit key and no use for the wheel: Escape, Q and a wheel turn on the shown window change nothing,
// and the window's close still ends the game with 0.
TEST_F(MenuGameProgram, leavesEscapeQAndTheWheelAloneInTheMenu) {
    const int pid = startMenuGame();
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (wrn::test::windowInfo("Wrenhold").find("IsViewable") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(wrn::test::windowInfo("Wrenhold").find("IsViewable"), std::string::npos) << "the window isn't shown";
    // The keys go where the pointer is, over the menu in the middle of the window.
    EXPECT_EQ(wrn::test::runProgram({"xdotool", "search", "--name", "^Wrenhold$", "mousemove", "--window", "%1", "640",
                                     "400", "key", "Escape", "q", "click", "4", "click", "5"}),
              0);
    ASSERT_TRUE(wrn::test::askWindowToClose("Wrenhold"));
    EXPECT_EQ(wrn::test::waitForExit(pid, 60000), 0);
    const std::string out = output();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "window closed")) << out;
    // The start itself says none of these, so the whole log is read.
    EXPECT_EQ(out.find("window closed"), out.rfind("window closed")) << out;
    for (const char* text : {"quit", "part of this version yet", "clicked"})
        EXPECT_EQ(out.find(text), std::string::npos) << text << " in\n" << out;
}

// Where each sample lot's middle lands in a 1280 x 800 picture of the neighborhood's starting view, and its colour.
struct LotInPicture {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::array<std::uint8_t, 3> colour{};
};

std::vector<LotInPicture> sampleLotsInPicture() {
    const wrn::test::DrawnSample drawn;
    const wrn::test::SampleInstall& sample = drawn.sample;
    const wrn::render::Camera camera = test::sampleNeighborhoodCamera(sample);
    const struct {
        std::array<std::uint32_t, 2> cell;
        float side;
        std::array<std::uint8_t, 3> colour;
    } lots[] = {
        {wrn::test::sample::kLotCell, float(sample.side()) / 10, wrn::test::kLotImposterColour},
        {wrn::test::sample::kForSaleCell, float(wrn::test::sample::kForSaleSide), wrn::test::kForSaleImposterColour}};
    std::vector<LotInPicture> placed;
    for (const auto& lot : lots) {
        const std::array<float, 2> at = screenPoint(camera, 1280, 800, test::lotMiddle(lot.cell, lot.side));
        EXPECT_TRUE(at[0] > 0 && at[0] < 1280 && at[1] > 0 && at[1] < 800) << at[0] << " " << at[1];
        placed.push_back({static_cast<std::uint32_t>(std::clamp(at[0], 0.0f, 1279.0f)),
                          static_cast<std::uint32_t>(std::clamp(at[1], 0.0f, 799.0f)), lot.colour});
    }
    return placed;
}

TEST_F(MenuGameProgram, playsTheFirstNeighborhoodAndWritesItsPictureTheSameEachRun) {
    std::optional<wrn::tga::Pixels> pictures[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path path = temp / ("hood" + std::to_string(run) + ".png");
        const wrn::test::ProgramOutput output = playFirst(path);
        EXPECT_TRUE(wrn::test::hasLogLine(output.out, "step", "opening neighborhood N001")) << output.out;
        EXPECT_TRUE(hasLineWith(output.out, "info: neighborhood ", " s")) << output.out;
        EXPECT_NE(output.out.find(" tiles, 2 lots, "), std::string::npos) << output.out;
        pictures[run] = readPicture(path);
        ASSERT_TRUE(pictures[run]);
        ASSERT_EQ(pictures[run]->width, 1280u);
        ASSERT_EQ(pictures[run]->height, 800u);
    }
    for (const LotInPicture& lot : sampleLotsInPicture()) {
        const std::uint8_t rgb[3] = {lot.colour[0], lot.colour[1], lot.colour[2]};
        EXPECT_LE(distance(*pictures[0], lot.x, lot.y, rgb), 40) << lot.x << " " << lot.y;
    }
    const std::uint8_t bar[3] = {wrn::test::hood_ui::kBarColour[0], wrn::test::hood_ui::kBarColour[1],
                                 wrn::test::hood_ui::kBarColour[2]};
    EXPECT_LE(distance(*pictures[0], 4, 795, bar), 2) << "the neighborhood screen's bar along the bottom";
    EXPECT_EQ(pictures[0]->rgba, pictures[1]->rgba) << "a second run gives the same pixels";
}

std::array<std::uint8_t, 3> rgbOf(const wrn::test::hood_ui::Colour& colour) {
    return {colour[0], colour[1], colour[2]};
}

// A scripted click on the bar's lots button opens the lots bin, and a scripted card point opens the lived-in lot's
// card beside it, both drawn in the picture over the neighborhood.
TEST_F(MenuGameProgram, aScriptedUiClickOpensTheLotsBinAndTheCardPointTheLotsCard) {
    namespace hood_ui = wrn::test::hood_ui;
    const LotInPicture lot = sampleLotsInPicture().front();
    const fs::path path = temp / "bin.png";
    const int buttonY = 800 - hood_ui::kBarHeight + 50; // the lots button, 40 wide, at (60, 50) in the bar
    const wrn::test::ProgramOutput output = playFirst(path, {"--ui-click", "65", std::to_string(buttonY + 5), "--card",
                                                             std::to_string(lot.x), std::to_string(lot.y)});
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", "clicked 0x4be6f571")) << output.out;
    const std::optional<wrn::tga::Pixels> picture = readPicture(path);
    ASSERT_TRUE(picture);
    const struct {
        const char* what;
        std::uint32_t x;
        std::uint32_t y;
        std::array<std::uint8_t, 3> colour;
    } spots[] = {
        {"the lots button, checked", 95, static_cast<std::uint32_t>(buttonY + 35), rgbOf(hood_ui::kCheckedColour)},
        {"the families button, not", 45, static_cast<std::uint32_t>(buttonY + 35), rgbOf(hood_ui::kButtonColour)},
        // The bin stands 33 above the bar, 112 right of it; its right end is past the strip.
        {"the open lots bin", 112 + 680, 800 - hood_ui::kBarHeight - 33 + 55, rgbOf(hood_ui::kBinColour)},
        // The card is vertically centred, right of the lot's centre in the window's left half.
        {"the lot's card",
         static_cast<std::uint32_t>(
             app::neighborhood_ui_detail::cardX(static_cast<std::int32_t>(lot.x), hood_ui::kCardWidth, 1280) + 150),
         460, rgbOf(hood_ui::kFrameColour)},
    };
    for (const auto& spot : spots) {
        const std::uint8_t rgb[3] = {spot.colour[0], spot.colour[1], spot.colour[2]};
        EXPECT_LE(distance(*picture, spot.x, spot.y, rgb), 2) << spot.what << " at " << spot.x << " " << spot.y;
    }
}

// A double click on the first tile's picture of the shown window opens its neighborhood, which is built and then
// shown in the window in the menu's place.
// A scripted run into the first neighborhood's lived-in lot: the lot is entered, built, shown and brought to life,
// and its picture is written.

TEST_F(MenuGameProgram, aDoubleClickOnTheFirstTileOpensItsNeighborhood) {
    const int pid = startMenuGame();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(
        wrn::test::waitUntil([] { return wrn::test::windowInfo("Wrenhold").find("IsViewable") != std::string::npos; },
                             std::chrono::milliseconds(50)))
        << "the window isn't shown";
    using namespace wrn::test;
    const std::vector<LotInPicture> lots = sampleLotsInPicture();
    std::optional<wrn::tga::Pixels> menu;
    ASSERT_TRUE(waitUntil(
        [&] {
            menu = captureWindow("Wrenhold");
            return menu && distance(*menu, 640, 400, kMenuColour) <= 2;
        },
        std::chrono::milliseconds(50)))
        << "the menu isn't drawn";
    const int tileX = kTileContainerX + (kTileContainerWidth - 3 * kTileWidth - 8) / 2;
    const int tileY = kTileContainerY + (kTileContainerHeight - kTileHeight) / 2;
    const auto [x, y] =
        onMenu(tileX + (kTilePictureLeft + kTilePictureRight) / 2, tileY + (kTilePictureTop + kTilePictureBottom) / 2);
    doubleClick(pid, x, y);
    EXPECT_TRUE(
        waitUntil([&] { return hasLineWith(output(), "info: neighborhood ", " s"); }, std::chrono::milliseconds(50)))
        << output();
    EXPECT_TRUE(hasLogLine(output(), "step", "opening neighborhood N001")) << output();
    const LotInPicture& lot = lots.front();
    const std::uint8_t menuRgb[3] = {menu->rgba[(lot.y * 1280 + lot.x) * 4], menu->rgba[(lot.y * 1280 + lot.x) * 4 + 1],
                                     menu->rgba[(lot.y * 1280 + lot.x) * 4 + 2]};
    std::optional<wrn::tga::Pixels> shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = captureWindow("Wrenhold");
            return shown && shown->width == 1280 && distance(*shown, lot.x, lot.y, menuRgb) > 20;
        },
        std::chrono::milliseconds(50)))
        << "the window still shows the menu at lot 1's middle";

    // The household's lot, double-clicked, is entered, built and shown.
    doubleClick(pid, lot.x, lot.y);
    EXPECT_TRUE(waitUntil([&] { return hasLineWith(output(), "info: lot 1 shown after ", " s"); },
                          std::chrono::milliseconds(50)))
        << output();
    EXPECT_TRUE(hasLogLine(output(), "step", "entering lot 1")) << output();
    EXPECT_EQ(errors().find("couldn't load the"), std::string::npos) << errors();
    ASSERT_TRUE(askWindowToClose("Wrenhold"));
    EXPECT_EQ(waitForExit(pid, 60000), 0);
}

} // namespace
} // namespace app
