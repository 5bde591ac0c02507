// The menu game on the X server: runMenu in this process with the real renderer, and the built program on the
// sample writer's install, its picture and its window.
#include "app/crash/catcher.h"
#include "app/game/run_menu.h"

#include "app/catalog/buy_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/lot_ui/lot_ui.h"

#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/viewer/sample_neighborhood.h"
#include "content/lot/lot_reader.h"
#include "content/ui/ui_data.h"
#include "paths/save_folder_lock.h"
#include "platform/platform_session.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/sim_object.h"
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
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

std::optional<wrn::tga::Pixels> readPicture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return wrn::test::stbDecode(bytes);
}

// How far a pixel's colour is from the expected one, the largest of its channels.
int distance(const wrn::tga::Pixels& picture, std::uint32_t x, std::uint32_t y, const std::uint8_t (&rgb)[3]) {
    const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(static_cast<int>(picture.rgba.at(at + c)) - rgb[c]));
    return most;
}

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

bool hasLineWith(const std::string& stream, const std::string& start, const std::string& end) {
    for (const std::string& line : wrn::test::linesOf(stream)) {
        const std::size_t at = line.find(start);
        if (at != std::string::npos && line.ends_with(end)) return true;
    }
    return false;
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
        const int code = runMenu(sample.install(), WRN_SHADER_FOLDER, options);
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
        runMenu(sample.install(), WRN_SHADER_FOLDER, options);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "couldn't save the picture");
    }
    testing::internal::GetCapturedStdout();
}

// The built program as a new player starts it, on what the sample writer wrote.
class MenuGameProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(wrn::test::displayProblem(), "");
        const wrn::test::ProgramOutput written =
            wrn::test::runCaptured(WRN_SAMPLE_WRITER, {(temp / "sample").string()}, temp.path());
        ASSERT_EQ(written.exitCode, 0) << written.err;
        fs::create_directories(temp / "home");
    }

    fs::path install() const { return temp / "sample" / "Install"; }
    fs::path save() const { return temp / "Save"; }

    // The menu game in a window, as a new player starts it; its process id, or -1.
    int startMenuGame() {
        const std::string home = "HOME=" + (temp / "home").string();
        return wrn::test::startProgram(
            {"env", home, WRN_PROGRAM, install().string(), "--menu", "--user", save().string(), "--no-audio"},
            temp / "out.txt", temp / "err.txt");
    }
    std::string output() const { return fileText(temp / "out.txt"); }
    std::string errors() const { return fileText(temp / "err.txt"); }
    static std::string fileText(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Two clicks at a window point, taken by the game in one frame: it is held still while they are sent, so that no
    // slow frame between them can push the second past the double click's 250 ms.
    static void doubleClick(int pid, std::uint32_t x, std::uint32_t y) {
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        EXPECT_EQ(wrn::test::runProgram({"xdotool", "search", "--name", "^Wrenhold$", "mousemove", "--window", "%1",
                                         std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay",
                                         "60", "1"}),
                  0);
        ASSERT_EQ(kill(pid, SIGCONT), 0);
    }

    // A picture run of the first neighborhood with the extra arguments; its output, the picture read.
    wrn::test::ProgramOutput playFirst(const fs::path& path, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{install().string(), "--menu", "--user",    save().string(), "--play", "0",
                                           "--seed",           "1",      "--no-audio"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), {"--shot", path.string()});
        const wrn::test::ProgramOutput output = wrn::test::runCaptured(
            WRN_PROGRAM, arguments, temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
        EXPECT_EQ(output.exitCode, 0) << output.err;
        EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", "wrote " + path.string())) << output.out;
        return output;
    }

    wrn::test::TempFolder temp;
};

TEST_F(MenuGameProgram, writesTheMenusPictureWithTheNeighborhoodsTileAndTheZora) {
    const fs::path path = temp / "menu.png";
    const wrn::test::ProgramOutput output = wrn::test::runCaptured(
        WRN_PROGRAM, {install().string(), "--menu", "--user", save().string(), "--shot", path.string(), "--no-audio"},
        temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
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
    const wrn::test::ProgramOutput output =
        wrn::test::runCaptured(WRN_PROGRAM,
                               {install().string(), "--menu", "--user", save().string(), "--preview", "0", "--shot",
                                path.string(), "--no-audio"},
                               temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
    EXPECT_EQ(output.exitCode, 0) << output.err;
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
    const std::size_t started = out.find("not part of this version yet: ");
    ASSERT_NE(started, std::string::npos) << out;
    const std::string afterStart = out.substr(out.find('\n', started) + 1);
    EXPECT_EQ(afterStart.find("window closed"), afterStart.rfind("window closed")) << out;
    for (const char* text : {"quit", "part of this version yet", "clicked"})
        EXPECT_EQ(afterStart.find(text), std::string::npos) << text << " in\n" << out;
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
TEST_F(MenuGameProgram, entersTheScriptedLotShowsItAndWritesItsPicture) {
    const fs::path path = temp / "lot.png";
    const wrn::test::ProgramOutput output =
        wrn::test::runCaptured(WRN_PROGRAM,
                               {install().string(), "--menu", "--user", save().string(), "--play", "0", "--lot", "1",
                                "--no-audio", "--shot", path.string()},
                               temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "step", "entering lot 1")) << output.out;
    EXPECT_TRUE(hasLineWith(output.out, "info: lot 1 shown after ", " s")) << output.out;
    EXPECT_TRUE(hasLineWith(output.out, "step: the lot's simulation is ready after ", " s")) << output.out;
    EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    EXPECT_EQ(output.err.find("won't come to life"), std::string::npos) << output.err;
    EXPECT_TRUE(fs::exists(path));
}

// Where a lot package puts each Zora: its saved tile place (first, second) and storey, by object id.
using ZoraPlaces = std::map<std::int16_t, std::array<float, 3>>;

ZoraPlaces savedZoraPlaces(const fs::path& lotPackage) {
    ZoraPlaces places;
    const wrn::content::Lot lot = wrn::content::loadLot(lotPackage);
    for (const wrn::content::LotObject& object : lot.objects) {
        if (!object.type || object.type->kind != wrn::objt::kPersonKind) continue;
        const wrn::xobj::SavedObject& saved = object.saved;
        places[saved.data[wrn::sim::object_data::kOwnId]] = {saved.floats[4], saved.floats[5],
                                                             static_cast<float>(saved.valueA)};
    }
    return places;
}

// Where the lot's simulation, loaded as a run loads it, starts each of those Zora.
ZoraPlaces loadedZoraPlaces(const fs::path& install, const fs::path& lotPackage, const ZoraPlaces& zora) {
    wrn::sim::LotSimulation simulation(install, lotPackage, nullptr, 1u, std::nullopt);
    ZoraPlaces places;
    for (const auto& [id, place] : zora)
        if (const wrn::sim::SimObject* object = simulation.world().find(id))
            places[id] = {static_cast<float>(object->x / 65536.0), static_cast<float>(object->y / 65536.0),
                          static_cast<float>(object->level)};
    return places;
}

// A scripted run that lives on the lot for a few frames and saves it; a second run on the same save folder shows the
// saved lot and brings it to life, with the household where the first run left it.
TEST_F(MenuGameProgram, savesThePlayedLotSoThatTheNextRunLoadsIt) {
    const fs::path userFolder = temp / "sample" / "Save";
    const fs::path lotPackage = userFolder / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
    const std::string before = fileText(lotPackage);
    ASSERT_FALSE(before.empty());
    const ZoraPlaces loadedFirst = savedZoraPlaces(lotPackage);
    ASSERT_EQ(loadedFirst.size(), 3u);
    const auto play = [&](std::vector<std::string> extra, const char* picture) {
        std::vector<std::string> arguments{
            install().string(), "--menu", "--user", userFolder.string(), "--play", "0", "--lot", "1", "--no-audio"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), {"--shot", (temp / picture).string()});
        return wrn::test::runCaptured(WRN_PROGRAM, arguments, temp.path(), {"XDG_DATA_HOME"},
                                      {"HOME=" + (temp / "home").string()});
    };

    const wrn::test::ProgramOutput saved = play({"--unpaused", "--run", "3", "--save-lot"}, "s.png");
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_TRUE(hasLineWith(saved.out, "info: saved the lot: ", " faces")) << saved.out;
    EXPECT_EQ((saved.out + saved.err).find("the lot could not be saved"), std::string::npos) << saved.err;
    EXPECT_NE(fileText(lotPackage), before) << "the lot's package is written again";
    // The run shows its simulation only through what it saves: the household's places there are the run's own, not
    // the ones it loaded, and a simulation loaded from the saved lot, as the next run loads it, starts them there.
    const ZoraPlaces savedPlaces = savedZoraPlaces(lotPackage);
    ASSERT_EQ(savedPlaces.size(), loadedFirst.size());
    EXPECT_NE(savedPlaces, loadedFirst) << "the household walked during the run";
    EXPECT_EQ(loadedZoraPlaces(install(), lotPackage, savedPlaces), savedPlaces);

    const wrn::test::ProgramOutput loaded = play({}, "t.png");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_TRUE(hasLineWith(loaded.out, "info: lot 1 shown after ", " s")) << loaded.out;
    EXPECT_TRUE(hasLineWith(loaded.out, "step: the lot's simulation is ready after ", " s")) << loaded.out;
    EXPECT_EQ(loaded.err.find("couldn't load the"), std::string::npos) << loaded.err;
    EXPECT_TRUE(fs::exists(temp / "t.png"));
}

// Where the line with that text stands in the output; npos when none has it.
std::size_t lineAt(const std::string& out, const std::string& text) {
    const std::size_t at = out.find(text);
    return at == std::string::npos ? at : out.rfind('\n', at);
}

// How many of the skewer's member rings a picture shows: runs of a mood colour down the middle of the column, over
// the control panel (the sample's moods aren't known, so any of the mood colours).
int skewerRings(const wrn::tga::Pixels& picture) {
    namespace lot_ui = wrn::test::lot_ui;
    const std::uint32_t x = lot_ui::kSkewerAnchorX + lot_ui::kThumbSide / 2;
    const std::uint32_t panelTop = picture.height - static_cast<std::uint32_t>(lot_ui::kControl.height);
    int rings = 0;
    bool inRing = false;
    for (std::uint32_t y = panelTop - 6 * lot_ui::kThumbSide; y < panelTop; ++y) {
        bool mood = false;
        for (const lot_ui::PanelColour& colour : lot_ui::kMoodRowColours) {
            const std::uint8_t rgb[3] = {colour[0], colour[1], colour[2]};
            mood = mood || distance(picture, x, y, rgb) <= 8; // the buy panel is 20 from the reddest
        }
        rings += mood && !inRing ? 1 : 0;
        inRing = mood;
    }
    return rings;
}

// A picture run on the lot: the lot is shown and comes to life, and the household's portraits are drawn before the
// picture. No Zora of the sample's household is selected, so the lot opens paused in buy mode even with
// "--unpaused"; the live button takes it back to live mode, where it runs, and three seconds later the household
// has moved on.
TEST_F(MenuGameProgram, thePlayedLotOpensPausedInBuyModeAndRunsOnceLiveModeIsClicked) {
    const fs::path still = temp / "still.png";
    const wrn::test::ProgramOutput paused = playFirst(still, {"--lot", "1"});
    EXPECT_TRUE(hasLineWith(paused.out, "info: lot 1 shown after ", " s")) << paused.out;
    EXPECT_TRUE(hasLineWith(paused.out, "step: the lot's simulation is ready after ", " s")) << paused.out;
    EXPECT_TRUE(wrn::test::hasLogLine(paused.out, "step", "paused")) << paused.out;
    const std::size_t drawn = lineAt(paused.out, "step: household portraits drawn");
    ASSERT_NE(drawn, std::string::npos) << paused.out;
    EXPECT_LT(drawn, lineAt(paused.out, "info: wrote " + still.string())) << paused.out;

    const int panelTop = 800 - wrn::test::lot_ui::kControl.height;
    const std::string liveX = std::to_string(8 + 16), liveY = std::to_string(panelTop + 8 + 16);
    const fs::path moved = temp / "moved.png";
    const wrn::test::ProgramOutput running =
        playFirst(moved, {"--lot", "1", "--unpaused", "--ui-click", liveX, liveY, "--run", "3"});
    const std::size_t pausedAt = lineAt(running.out, "step: paused");
    ASSERT_NE(pausedAt, std::string::npos) << "buy mode pauses: " << running.out;
    const std::size_t unpausedAt = lineAt(running.out, "step: unpaused");
    ASSERT_NE(unpausedAt, std::string::npos) << running.out;
    EXPECT_LT(pausedAt, unpausedAt) << running.out;
    for (const wrn::test::ProgramOutput* output : {&paused, &running})
        EXPECT_EQ(output->err.find("couldn't load the"), std::string::npos) << output->err;
    const std::optional<wrn::tga::Pixels> before = readPicture(still);
    const std::optional<wrn::tga::Pixels> after = readPicture(moved);
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->rgba, after->rgba);
    // The household's column stands on the control panel in live mode only, one ring a member.
    EXPECT_EQ(skewerRings(*before), 0) << "buy mode hides the column";
    EXPECT_EQ(skewerRings(*after), 3) << "the sample's household of three";
}

// How many pixels of the lot's part of a picture (above the lot UI's panels) pass the test.
template <typename Test> int lotPixels(const wrn::tga::Pixels& picture, Test test) {
    constexpr std::uint32_t kAbovePanels = 560; // the tallest panel, the buy panel, starts below
    int count = 0;
    for (std::uint32_t y = 0; y < std::min(picture.height, kAbovePanels); ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            count += test(int{p[0]}, int{p[1]}, int{p[2]}) ? 1 : 0;
        }
    return count;
}

// The sample's walls, lit or in shade: green well above red and blue, with some red, which the terrain and the
// green objects lack.
bool wallShade(int r, int g, int b) { return g > r + 40 && g > b + 40 && r >= 30; }
// The ground storey's floor, lit: blue well above red and green.
bool floorShade(int r, int g, int b) { return b > r + 30 && b > g + 30; }

// The sample's lot entered from its neighborhood, shown with the real renderer and run for a few frames before its
// picture: the house stands on its ground, its floor and far walls drawn.
TEST_F(RunMenuTest, showsThePlayedLotWithTheRealRendererAndDrawsItsFrames) {
    const wrn::test::ProgramOutput written =
        wrn::test::runCaptured(WRN_SAMPLE_WRITER, {(temp / "written").string()}, temp.path());
    ASSERT_EQ(written.exitCode, 0) << written.err;
    options.saveFolder = temp / "written" / "Save";
    options.playNeighborhood = 0;
    options.lotNumber = 1;
    options.seed = 1;
    options.runSeconds = 0.5;
    options.picturePath = temp / "lot.png";
    testing::internal::CaptureStdout();
    EXPECT_EQ(runMenu(temp / "written" / "Install", WRN_SHADER_FOLDER, options), 0);
    crash::callOffClosingWatch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(hasLineWith(out, "info: lot 1 shown after ", " s")) << out;
    EXPECT_TRUE(wrn::test::hasLogLine(out, "info", "wrote " + options.picturePath.string())) << out;
    const std::optional<wrn::tga::Pixels> picture = readPicture(options.picturePath);
    ASSERT_TRUE(picture);
    EXPECT_GT(lotPixels(*picture, floorShade), 20000) << "the floor";
    EXPECT_GT(lotPixels(*picture, wallShade), 20000) << "the far walls";
    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "shown_lot.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(options.picturePath, kept, fs::copy_options::overwrite_existing);
}

// The walls-down button through the lot UI, as a player clicks it: the control panel's wall-mode button opens the
// wall menu, whose first button takes the walls down. The picture comes a second later, once a lot frame has cut
// the walls again (the clicks' own frame is drawn before).
TEST_F(MenuGameProgram, theWallsDownButtonTakesThePlayedLotsWallsDown) {
    namespace lot_ui = wrn::test::lot_ui;
    const int panelTop = 800 - lot_ui::kControl.height;
    const std::string wallModeX = std::to_string(340 + 16), wallModeY = std::to_string(panelTop + 8 + 16);
    const std::string downX = std::to_string(330 + 4 + 16), downY = std::to_string(panelTop + 44 + 8 + 16);
    const wrn::test::ProgramOutput plain = playFirst(temp / "up.png", {"--lot", "1", "--run", "1"});
    const wrn::test::ProgramOutput down =
        playFirst(temp / "down.png",
                  {"--lot", "1", "--ui-click", wallModeX, wallModeY, "--ui-click", downX, downY, "--run", "1"});
    EXPECT_TRUE(wrn::test::hasLogLine(down.out, "step", "view: walls down")) << down.out;
    EXPECT_FALSE(wrn::test::hasLogLine(plain.out, "step", "view: walls down")) << plain.out;
    for (const wrn::test::ProgramOutput* output : {&plain, &down})
        EXPECT_EQ(output->err.find("couldn't load the"), std::string::npos) << output->err;

    const std::optional<wrn::tga::Pixels> up = readPicture(temp / "up.png");
    const std::optional<wrn::tga::Pixels> cut = readPicture(temp / "down.png");
    ASSERT_TRUE(up && cut);
    // The camera eases in real time, so the two views may differ a little: compare how much wall each shows. The
    // lot opens with its walls cut away, the far ones standing.
    const int upWalls = lotPixels(*up, wallShade);
    const int downWalls = lotPixels(*cut, wallShade);
    EXPECT_GT(upWalls, 20000) << "the far walls stand in the plain picture";
    EXPECT_LT(downWalls * 4, upWalls) << upWalls << " wall pixels standing, " << downWalls << " down";
}

// The sound a new player hears: clicking Live, then the live panel's pause button under SDL's disk driver, plays
// the button's click sound from the sample's sound package into the driver's file; "--mute" writes only silence.
TEST_F(MenuGameProgram, thePauseButtonsClickSoundIsHeardUnlessMuted) {
    const int panelTop = 800 - wrn::test::lot_ui::kControl.height;
    const std::string liveX = std::to_string(8 + 16), liveY = std::to_string(panelTop + 8 + 16);
    // The live panel stands on the control panel's top left corner.
    const int pauseTop = panelTop - wrn::test::lot_ui::kLive.height + wrn::test::lot_ui::kPauseButtonY;
    const std::string pauseX = std::to_string(wrn::test::lot_ui::kPauseButtonX + 16);
    const std::string pauseY = std::to_string(pauseTop + 16);
    const auto heard = [&](bool mute) {
        const fs::path file = temp / (mute ? "muted.raw" : "heard.raw");
        std::vector<std::string> arguments{install().string(),
                                           "--menu",
                                           "--user",
                                           save().string(),
                                           "--play",
                                           "0",
                                           "--lot",
                                           "1",
                                           "--seed",
                                           "1",
                                           "--unpaused",
                                           "--run",
                                           "2",
                                           "--ui-click-at",
                                           "0.5",
                                           liveX,
                                           liveY,
                                           "--ui-click-at",
                                           "1",
                                           pauseX,
                                           pauseY,
                                           "--shot",
                                           (temp / "paused.png").string()};
        if (mute) arguments.emplace_back("--mute");
        const wrn::test::ProgramOutput output = wrn::test::runCaptured(
            WRN_PROGRAM, arguments, temp.path(), {"XDG_DATA_HOME"},
            {"HOME=" + (temp / "home").string(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string()});
        EXPECT_EQ(output.exitCode, 0) << output.err;
        const std::size_t unpausedAt = lineAt(output.out, "step: unpaused");
        EXPECT_NE(unpausedAt, std::string::npos) << "the Live click: " << output.out;
        EXPECT_NE(output.out.find("step: paused", unpausedAt), std::string::npos) << "the pause click: " << output.out;
        const std::vector<std::uint8_t> bytes = wrn::test::readFile(file);
        EXPECT_GT(bytes.size(), 0u) << "the driver wrote nothing";
        return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte != 0; });
    };
    EXPECT_TRUE(heard(false)) << "only silence was written";
    EXPECT_FALSE(heard(true)) << "a muted run made a sound";
}
// Buy mode as a new player opens it: the buy button, then the first category. The grid lists the sample's seats,
// the planter before the dearer bed, each cell showing its object's own picture from the game's files.
TEST_F(MenuGameProgram, theBuyCatalogsFirstCategoryShowsItsObjectsPicturesCheapestFirst) {
    using namespace wrn::test::sample;
    // Where the buttons and cells stand: the same lot screens over the install's UI at the window's size.
    wrn::content::UiData data(install());
    wrn::ui::Fonts fonts(install());
    wrn::ui::Screen screen(data, fonts);
    screen.screenSize = {1280, 800};
    LotUi ui(screen, 1280, 800);
    ui.load();
    ui.load();
    ui.open();
    ui.hasFamily = true;
    // A pixel where a click reaches the button: the sample's buy panel lays its tool holder over the first
    // category's lower half.
    auto clickable = [&](int button) -> std::optional<std::pair<std::string, std::string>> {
        const wrn::ui::Point at = screen.origin(button);
        for (int y = at.y + screen.height(button) / 2; y >= at.y; --y)
            for (int x = at.x + screen.width(button) / 2; x < at.x + screen.width(button); ++x)
                if (screen.buttonAt(x, y) == button) return std::pair{std::to_string(x), std::to_string(y)};
        return std::nullopt;
    };
    const auto buy = clickable(screen.find(ui.controlPanel, LotUi::kBuyButton));
    ASSERT_TRUE(buy);
    ui.setMode(LotUi::buy);
    std::vector<BuyPanel::Entry> seats;
    for (const std::uint32_t guid : {kPlanterGuid, kBedGuid})
        seats.push_back({guid, 0x1});
    ui.buyModePanel.setCatalog(seats);
    const int category = screen.find(ui.buyModePanel.categoryFrame, 0xA100);
    const auto first = clickable(category);
    ASSERT_TRUE(first);
    ASSERT_EQ(ui.clicked(category), LotUi::Action::none);
    const CatalogGrid& grid = ui.buyModePanel.grid;
    ASSERT_EQ(grid.items.size(), 2u);

    const fs::path shot = temp / "buy.png";
    const wrn::test::ProgramOutput output = playFirst(
        shot, {"--lot", "1", "--ui-click", buy->first, buy->second, "--ui-click", first->first, first->second});
    EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    const std::uint32_t cheapestFirst[] = {kPlanterGuid, kBedGuid};
    for (std::size_t i = 0; i < 2; ++i) {
        const CatalogFacts& facts = *std::find_if(std::begin(kCatalog), std::end(kCatalog),
                                                  [&](const CatalogFacts& f) { return f.guid == cheapestFirst[i]; });
        const wrn::ui::Point cell = screen.origin(grid.cells[0][i]);
        const std::uint8_t colour[3] = {facts.colour[0], facts.colour[1], facts.colour[2]};
        for (const int d : {14, 22, 30})
            EXPECT_LE(distance(*picture, static_cast<std::uint32_t>(cell.x + d), static_cast<std::uint32_t>(cell.y + d),
                               colour),
                      2)
                << facts.name << " in cell " << i << " at " << d;
    }
    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "buy.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
}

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
