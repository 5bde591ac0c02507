#pragma once

// The game program run as a player runs it, on the sample writer's install: its pictures and its output.
#include "app/catalog/build_panel.h"
#include "app/catalog/buy_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/lot_ui/lot_ui.h"
#include "content/lot/lot_reader.h"
#include "content/ui/ui_data.h"
#include "support/built_paths.h"
#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/x_display.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace app::game_program {

namespace fs = std::filesystem;

inline std::optional<wrn::tga::Pixels> readPicture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return wrn::test::stbDecode(bytes);
}

// How far a pixel's colour is from the expected one, the largest of its channels.
inline int distance(const wrn::tga::Pixels& picture, std::uint32_t x, std::uint32_t y, const std::uint8_t (&rgb)[3]) {
    const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(static_cast<int>(picture.rgba.at(at + c)) - rgb[c]));
    return most;
}

// A pixel of the window where a click reaches the button (its centre row first, then the rows above), as the
// "--ui-click" arguments; nothing when none does.
inline std::optional<std::pair<std::string, std::string>> clickablePoint(wrn::ui::Screen& screen, int button) {
    if (button < 0) return std::nullopt;
    const wrn::ui::Point at = screen.origin(button);
    for (int y = at.y + screen.height(button) / 2; y >= at.y; --y)
        for (int x = at.x + screen.width(button) / 2; x < at.x + screen.width(button); ++x)
            if (screen.buttonAt(x, y) == button) return std::pair{std::to_string(x), std::to_string(y)};
    return std::nullopt;
}

inline bool hasLineWith(const std::string& stream, const std::string& start, const std::string& end) {
    for (const std::string& line : wrn::test::linesOf(stream)) {
        const std::size_t at = line.find(start);
        if (at != std::string::npos && line.ends_with(end)) return true;
    }
    return false;
}

// A copy of a run's picture under the test run's temporary folder ($TMPDIR/app/NAME), kept for a person to look at.
inline void keepForAPerson(const fs::path& picture, const std::string& name) {
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / name;
    fs::create_directories(kept.parent_path());
    fs::copy_file(picture, kept, fs::copy_options::overwrite_existing);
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
inline bool wallShade(int r, int g, int b) { return g > r + 40 && g > b + 40 && r >= 30; }
// The ground storey's floor, lit: blue well above red and green.
inline bool floorShade(int r, int g, int b) { return b > r + 30 && b > g + 30; }

// The same lot screens the built program shows, over the install's UI at its window's size: where its buttons, cells
// and pages stand, for the clicks a run is given and the places its picture is read at.
struct LotScreens {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    explicit LotScreens(const fs::path& install) : data(install), fonts(install), screen(data, fonts) {
        ui.load();
        ui.load();
        ui.open();
        ui.hasFamily = true;
    }

    wrn::content::UiData data;
    wrn::ui::Fonts fonts;
    wrn::ui::Screen screen;
    LotUi ui{sized(screen), kWidth, kHeight};

private:
    static wrn::ui::Screen& sized(wrn::ui::Screen& screen) {
        screen.screenSize = {kWidth, kHeight};
        return screen;
    }
};

// The sample lamps a saved lot holds: where each stands (x, y) and its storey.
inline std::vector<std::array<float, 3>> savedLamps(const fs::path& lotPackage) {
    std::vector<std::array<float, 3>> lamps;
    for (const wrn::content::LotObject& object : wrn::content::loadLot(lotPackage).objects)
        if (object.type && object.type->guid == wrn::test::sample::kLampGuid)
            lamps.push_back({object.saved.floats[4], object.saved.floats[5], static_cast<float>(object.saved.valueA)});
    return lamps;
}

// Over the east room's floor in the sample lot's saved view, clear of its lamp, TV and phone.
inline constexpr std::array<int, 2> kEastRoomFloor{900, 460};
// Three tiles along one of the lot's axes in the east room, a wall tool's drag from the first point to the second.
inline constexpr std::array<std::array<int, 2>, 2> kEastRoomWall{{{860, 470}, {950, 425}}};
// Two tile corners of the east room one tile apart along both axes, a floor tool's drag between them.
inline constexpr std::array<std::array<int, 2>, 2> kEastRoomFloorDrag{{{900, 460}, {900, 500}}};

// A lamp bought as a new player buys one, as a run's arguments: Buy, the lamps' category, the sample lamp's cell,
// then the pointer over the east room's floor, a press and a release there. Empty when a button can't be clicked.
inline std::vector<std::string> buyALampClicks(const fs::path& install) {
    LotScreens lot(install);
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    const auto buy = clickablePoint(screen, screen.find(ui.controlPanel, LotUi::kBuyButton));
    ui.setMode(LotUi::buy);
    ui.buyModePanel.setCatalog({{wrn::test::sample::kLampGuid, 0x80}});
    const int category = screen.find(ui.buyModePanel.categoryFrame, 0xA800);
    const auto lamps = clickablePoint(screen, category);
    if (!buy || !lamps || ui.clicked(category) != LotUi::Action::none) return {};
    const CatalogGrid& grid = ui.buyModePanel.grid;
    if (grid.items != std::vector<std::uint32_t>{wrn::test::sample::kLampGuid}) return {};
    const auto cell = clickablePoint(screen, screen.find(grid.cells[0][0], CatalogGrid::kCellCheck));
    if (!cell) return {};
    std::vector<std::string> clicks;
    for (const auto& [x, y] : {*buy, *lamps, *cell})
        clicks.insert(clicks.end(), {"--ui-click", x, y});
    // The pointer moves there (kind 1), then presses (0) and releases (2), a second apart so that the held lamp
    // follows it in a frame of its own.
    for (const auto& [seconds, kind] : {std::pair{"1", "1"}, {"2", "0"}, {"2.2", "2"}})
        clicks.insert(clicks.end(), {"--mouse-at", seconds, kind, std::to_string(kEastRoomFloor[0]),
                                     std::to_string(kEastRoomFloor[1])});
    return clicks;
}

// A window point of a run's arguments.
using ClickPoint = std::pair<std::string, std::string>;

// A drag of a build tool as a run's arguments: the pointer moves to the start (kind 1), presses (0), moves to the
// end and releases there (2), each in a frame of its own, from `start` seconds into the run on.
inline std::vector<std::string> dragClicks(std::array<int, 2> from, std::array<int, 2> to, double start = 1) {
    const auto at = [](std::array<int, 2> point) {
        return std::array<std::string, 2>{std::to_string(point[0]), std::to_string(point[1])};
    };
    std::vector<std::string> clicks;
    for (const auto& [after, kind, point] : {std::tuple{0.0, "1", at(from)}, std::tuple{0.5, "0", at(from)},
                                             std::tuple{1.0, "1", at(to)}, std::tuple{1.5, "2", at(to)}})
        clicks.insert(clicks.end(), {"--mouse-at", fmt::format("{}", start + after), kind, point[0], point[1]});
    return clicks;
}

// The UI clicks of a run: each point at once, or with `seconds`, each that many seconds into the run, a quarter of a
// second apart.
inline std::vector<std::string> uiClicks(const std::vector<ClickPoint>& points,
                                         std::optional<double> seconds = std::nullopt) {
    std::vector<std::string> clicks;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (seconds)
            clicks.insert(clicks.end(), {"--ui-click-at", fmt::format("{}", *seconds + 0.25 * static_cast<double>(i))});
        else
            clicks.push_back("--ui-click");
        clicks.insert(clicks.end(), {points[i].first, points[i].second});
    }
    return clicks;
}

// Build mode's button on the lot screens' control panel.
inline std::optional<ClickPoint> buildButtonPoint(LotScreens& lot) {
    return clickablePoint(lot.screen, lot.screen.find(lot.ui.controlPanel, LotUi::kBuildButton));
}

// A build category as a new player opens it on the lot screens, which follow the clicks: build mode's button
// unless build mode is open, the way back to the category list when another category is open (it hides the list),
// then the category's button. Empty when one of them can't be clicked.
inline std::vector<ClickPoint> buildCategoryPoints(LotScreens& lot, std::uint32_t category) {
    constexpr std::uint32_t kBackButton = 0x10;
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    BuildPanel& panel = ui.buildModePanel;
    std::vector<ClickPoint> points;
    if (ui.mode != LotUi::build) {
        const std::optional<ClickPoint> build = buildButtonPoint(lot);
        if (!build) return {};
        points.push_back(*build);
        ui.setMode(LotUi::build);
    }
    if (panel.panel >= 0) {
        // The open category's panel has its own way back to the list, the button numbered after it.
        const int open = panel.subPanels.at(static_cast<std::size_t>(panel.panel));
        const int back = screen.find(open, screen.id(open) + kBackButton);
        const std::optional<ClickPoint> backPoint = clickablePoint(screen, back);
        if (!backPoint) return {};
        points.push_back(*backPoint);
        ui.clicked(back);
    }
    const int button = screen.find(panel.categoryFrame, category);
    const auto opened = clickablePoint(screen, button);
    if (!opened) return {};
    points.push_back(*opened);
    ui.clicked(button);
    return points;
}

// A build category and one of its panel's list buttons as a new player clicks them (the list's first entry is chosen
// as it opens); empty when a button can't be clicked.
inline std::vector<ClickPoint> buildListPoints(LotScreens& lot, std::uint32_t category, std::size_t panel,
                                               std::uint32_t list) {
    std::vector<ClickPoint> points = buildCategoryPoints(lot, category);
    const int button = lot.screen.find(lot.ui.buildModePanel.subPanels.at(panel), list);
    const auto listPoint = clickablePoint(lot.screen, button);
    if (points.empty() || !listPoint) return {};
    points.push_back(*listPoint);
    lot.ui.clicked(button);
    return points;
}

// The floors' category and all floors as a new player clicks them (the list's first covering, the sample tile, is
// chosen as it opens); empty when a button can't be clicked.
inline std::vector<ClickPoint> floorToolPoints(LotScreens& lot) {
    constexpr std::uint32_t kFloorsCategory = 0xA400;
    constexpr std::size_t kFloorsPanel = 3;
    constexpr std::uint32_t kAllFloors = 0xB4A0;
    return buildListPoints(lot, kFloorsCategory, kFloorsPanel, kAllFloors);
}

// The walls' category as a new player clicks it (the wall tool list's first tool, the sample wall, is chosen as it
// opens); empty when a button can't be clicked.
inline std::vector<ClickPoint> wallToolPoints(LotScreens& lot) {
    constexpr std::uint32_t kWallsCategory = 0xA100;
    return buildCategoryPoints(lot, kWallsCategory);
}

// Build mode's undo button, enabled as it is once there is something to undo; nothing when it can't be clicked.
inline std::optional<ClickPoint> buildUndoPoint(LotScreens& lot) {
    constexpr std::size_t kUndoSlot = 7;
    lot.ui.setMode(LotUi::build);
    const int undo = lot.screen.find(lot.ui.buildPanel, lot.ui.sharedButtons()[kUndoSlot]);
    if (undo < 0) return std::nullopt;
    lot.screen.setEnabled(undo, true);
    return clickablePoint(lot.screen, undo);
}

// A build tool taken as a new player takes it (its points clicked at once), then a drag between two window points
// over the lot. Empty when the tool's buttons can't be clicked.
inline std::vector<std::string> toolDragClicks(const std::vector<ClickPoint>& tool, std::array<int, 2> from,
                                               std::array<int, 2> to) {
    if (tool.empty()) return {};
    std::vector<std::string> clicks = uiClicks(tool);
    const std::vector<std::string> drag = dragClicks(from, to);
    clicks.insert(clicks.end(), drag.begin(), drag.end());
    return clicks;
}

// The floor tool taken as a new player takes it, then a drag between two window points over the lot. Empty when a
// button can't be clicked.
inline std::vector<std::string> floorDragClicks(const fs::path& install, std::array<int, 2> from,
                                                std::array<int, 2> to) {
    LotScreens lot(install);
    return toolDragClicks(floorToolPoints(lot), from, to);
}

// The wall tool taken as a new player takes it, then a drag between two window points over the lot. Empty when a
// button can't be clicked.
inline std::vector<std::string> wallDragClicks(const fs::path& install, std::array<int, 2> from,
                                               std::array<int, 2> to) {
    LotScreens lot(install);
    return toolDragClicks(wallToolPoints(lot), from, to);
}

// Build and the terrain category as a new player clicks them (the elevation list's first entry, the sample's raise
// brush, is chosen as it opens), then the pointer moved to a window point over the lot, pressed there and released
// `seconds` later without moving. Empty when a button can't be clicked.
inline std::vector<std::string> sculptHoldClicks(const fs::path& install, std::array<int, 2> at, double seconds) {
    constexpr std::uint32_t kTerrainCategory = 0xA700;
    LotScreens lot(install);
    const std::vector<ClickPoint> terrain = buildCategoryPoints(lot, kTerrainCategory);
    if (terrain.empty()) return {};
    std::vector<std::string> clicks = uiClicks(terrain);
    const std::string x = std::to_string(at[0]);
    const std::string y = std::to_string(at[1]);
    for (const auto& [when, kind] : {std::pair{1.0, "1"}, {1.5, "0"}, {1.5 + seconds, "2"}})
        clicks.insert(clicks.end(), {"--mouse-at", std::to_string(when), kind, x, y});
    return clicks;
}

// Build, a storey up, the stairs' category and its staircase list as a new player clicks them (the list's first
// staircase, the sample's, is chosen as it opens), then the pointer moved to a window point over the lot, held still
// there a second, pressed and released, and a storey down at 3 s, so that a picture shows what stands below. Empty
// when a button can't be clicked.
inline std::vector<std::string> stairsClicks(const fs::path& install, std::array<int, 2> at) {
    constexpr std::uint32_t kStairsCategory = 0xA600;
    constexpr std::size_t kStairsPanel = 5;
    constexpr std::uint32_t kStaircaseList = 0xB640;
    LotScreens lot(install);
    wrn::ui::Screen& screen = lot.screen;
    const auto up = clickablePoint(screen, screen.find(lot.ui.controlPanel, LotUi::kStoreyUp));
    const auto down = clickablePoint(screen, screen.find(lot.ui.controlPanel, LotUi::kStoreyDown));
    std::vector<ClickPoint> points = buildListPoints(lot, kStairsCategory, kStairsPanel, kStaircaseList);
    if (!up || !down || points.size() != 3) return {};
    points.insert(points.begin() + 1, *up); // build mode, then a storey up, then the staircases
    std::vector<std::string> clicks = uiClicks(points);
    const std::string x = std::to_string(at[0]);
    const std::string y = std::to_string(at[1]);
    for (const auto& [when, kind] : {std::pair{"1", "1"}, {"2", "0"}, {"2.3", "2"}})
        clicks.insert(clicks.end(), {"--mouse-at", when, kind, x, y});
    clicks.insert(clicks.end(), {"--ui-click-at", "3", down->first, down->second});
    return clicks;
}

// Build, the wall coverings' category and all wall coverings as a new player clicks them (the list's first covering,
// the sample paint, is chosen as it opens), then a stroke through window points over the lot, if any: the pointer
// moves to the first and presses there, moves on to each of the others in a frame of its own and releases at the
// last. Empty when a button can't be clicked.
inline std::vector<std::string> paintStrokeClicks(const fs::path& install,
                                                  const std::vector<std::array<int, 2>>& points) {
    constexpr std::uint32_t kWallCoveringsCategory = 0xA500;
    constexpr std::size_t kWallCoveringsPanel = 4;
    constexpr std::uint32_t kAllWallCoverings = 0xB5A0;
    LotScreens lot(install);
    const std::vector<ClickPoint> coverings =
        buildListPoints(lot, kWallCoveringsCategory, kWallCoveringsPanel, kAllWallCoverings);
    if (coverings.empty()) return {};
    std::vector<std::string> clicks = uiClicks(coverings);
    const auto at = [&clicks](double seconds, int kind, std::array<int, 2> point) {
        clicks.insert(clicks.end(), {"--mouse-at", std::to_string(seconds), std::to_string(kind),
                                     std::to_string(point[0]), std::to_string(point[1])});
    };
    if (points.empty()) return clicks;
    at(1, 1, points.front());
    at(1.5, 0, points.front());
    for (std::size_t k = 1; k < points.size(); ++k)
        at(1.5 + 0.25 * static_cast<double>(k), 1, points[k]);
    at(1.75 + 0.25 * static_cast<double>(points.size()), 2, points.back());
    return clicks;
}

// The built program as a new player starts it, on what the sample writer wrote.
class MenuGameProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(wrn::test::displayProblem(), "");
        std::vector<std::string> arguments = sampleOptions();
        arguments.push_back((temp / "sample").string());
        const wrn::test::ProgramOutput written =
            wrn::test::runCaptured(wrn::test::sampleInstallWriter(), arguments, temp.path());
        ASSERT_EQ(written.exitCode, 0) << written.err;
        fs::create_directories(temp / "home");
    }

    // The sample writer's options, before its folder.
    virtual std::vector<std::string> sampleOptions() const { return {}; }

    fs::path install() const { return temp / "sample" / "Install"; }
    fs::path save() const { return temp / "Save"; }

    // The menu game in a window, as a new player starts it; its process id, or -1.
    int startMenuGame() {
        const std::string home = "HOME=" + (temp / "home").string();
        return wrn::test::startProgram({"env", home, wrn::test::gameProgram(), install().string(), "--menu", "--user",
                                        save().string(), "--no-audio"},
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
            wrn::test::gameProgram(), arguments, temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
        EXPECT_EQ(output.exitCode, 0) << output.err;
        EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", "wrote " + path.string())) << output.out;
        return output;
    }

    // A picture run of the first neighborhood's preview; its output, the picture written to `path`.
    wrn::test::ProgramOutput preview(const fs::path& path) {
        const wrn::test::ProgramOutput output =
            wrn::test::runCaptured(wrn::test::gameProgram(),
                                   {install().string(), "--menu", "--user", save().string(), "--preview", "0", "--shot",
                                    path.string(), "--no-audio"},
                                   temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
        EXPECT_EQ(output.exitCode, 0) << output.err;
        return output;
    }

    wrn::test::TempFolder temp;
};

} // namespace app::game_program
