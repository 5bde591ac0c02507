// The built program's text boxes and cheat console, tried on the sample writer's install as a new player would.
#include "game_program.h"

#include "support/editing_scripts.h"
#include "support/program_output.h"
#include "support/sample_ui.h"
#include "support/wait_until.h"
#include "support/x_close.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;
namespace editing = wrn::test::editing;

// A point of the menu, given relative to the menu, in the 1280 x 800 window (UI scale 1).
std::pair<std::uint32_t, std::uint32_t> onMenu(int x, int y) {
    return {static_cast<std::uint32_t>((1280 - wrn::test::kMenuWidth) / 2 + x),
            static_cast<std::uint32_t>((800 - wrn::test::kMenuHeight) / 2 + y)};
}

std::array<std::uint8_t, 3> rgbOf(const editing::Colour& colour) { return {colour[0], colour[1], colour[2]}; }

bool shows(const std::optional<wrn::tga::Pixels>& picture, std::pair<std::uint32_t, std::uint32_t> at,
           const editing::Colour& colour) {
    const std::array<std::uint8_t, 3> rgb = rgbOf(colour);
    const std::uint8_t wanted[3] = {rgb[0], rgb[1], rgb[2]};
    return picture && picture->width == 1280 && distance(*picture, at.first, at.second, wanted) <= 2;
}

// The preview description's bar, near its top, where the thumb stands while the first line is shown.
std::pair<std::uint32_t, std::uint32_t> thumbSpot() {
    using namespace wrn::test;
    return onMenu(kPreviewDescriptionX + kPreviewDescriptionWidth - editing::kBarWidth / 2, kPreviewDescriptionY + 3);
}

class TextBoxProgram : public MenuGameProgram {
protected:
    // Keys and a click or typing through xdotool, at a window point: the keys go where the pointer is.
    static int xdotool(std::pair<std::uint32_t, std::uint32_t> at, std::vector<std::string> then) {
        std::vector<std::string> arguments{"xdotool",
                                           "search",
                                           "--name",
                                           "^Wrenhold$",
                                           "mousemove",
                                           "--window",
                                           "%1",
                                           std::to_string(at.first),
                                           std::to_string(at.second)};
        arguments.insert(arguments.end(), then.begin(), then.end());
        return wrn::test::runProgram(arguments);
    }

    // The menu game started and drawn; its process id, or -1.
    int startDrawnMenu() {
        const int pid = startMenuGame();
        if (pid <= 0) return -1;
        const bool viewable = wrn::test::waitUntil(
            [] { return wrn::test::windowInfo("Wrenhold").find("IsViewable") != std::string::npos; },
            std::chrono::milliseconds(50));
        EXPECT_TRUE(viewable) << "the window isn't shown";
        const bool drawn = wrn::test::waitUntil(
            [] {
                const std::optional<wrn::tga::Pixels> menu = wrn::test::captureWindow("Wrenhold");
                return menu && distance(*menu, 640, 400, wrn::test::kMenuColour) <= 2;
            },
            std::chrono::milliseconds(50));
        EXPECT_TRUE(drawn) << "the menu isn't drawn";
        return pid;
    }

    static std::pair<std::uint32_t, std::uint32_t> firstTile() {
        using namespace wrn::test;
        const int tileX = kTileContainerX + (kTileContainerWidth - 3 * kTileWidth - 8) / 2;
        const int tileY = kTileContainerY + (kTileContainerHeight - kTileHeight) / 2;
        return onMenu(tileX + (kTilePictureLeft + kTilePictureRight) / 2,
                      tileY + (kTilePictureTop + kTilePictureBottom) / 2);
    }

    void closeGame(int pid) {
        ASSERT_TRUE(wrn::test::askWindowToClose("Wrenhold"));
        EXPECT_EQ(wrn::test::waitForExit(pid, 60000), 0) << errors();
    }
};

// A description of 40 lines outgrows the preview's box, whose bar then shows its thumb at the box's right edge.
TEST_F(TextBoxProgram, aLongDescriptionShowsTheBoxsThumbAtItsRightEdge) {
    std::string story = "A long story";
    for (int k = 1; k < 40; ++k)
        story += "\nline " + std::to_string(k);
    wrn::test::writeMenuNeighborhood(save() / "Neighborhoods", {"N001", "Long", story, {}, {}});
    const fs::path path = temp / "preview.png";
    const wrn::test::ProgramOutput output = preview(path);
    const std::optional<wrn::tga::Pixels> picture = readPicture(path);
    ASSERT_TRUE(picture) << output.out << output.err;
    EXPECT_TRUE(shows(picture, thumbSpot(), editing::kBoxThumbColours[1])) << "the thumb";
    using namespace wrn::test;
    const auto low = onMenu(kPreviewDescriptionX + kPreviewDescriptionWidth - 4,
                            kPreviewDescriptionY + kPreviewDescriptionHeight - 20);
    EXPECT_TRUE(shows(picture, low, editing::kBoxTrackColour)) << "the track below it";
}

// In the neighborhood Ctrl+Shift+C opens the console; "expand" typed and entered makes it 200 high.
TEST_F(TextBoxProgram, theConsoleOpensOverTheNeighborhoodAndExpandsOnItsCheat) {
    const int pid = startDrawnMenu();
    ASSERT_GT(pid, 0);
    using namespace wrn::test;
    doubleClick(pid, firstTile().first, firstTile().second);
    ASSERT_TRUE(
        waitUntil([&] { return hasLineWith(output(), "info: neighborhood ", " s"); }, std::chrono::milliseconds(50)))
        << output();
    const editing::Colour frame{236, 235, 248, 255};
    std::optional<wrn::tga::Pixels> shown;
    EXPECT_EQ(xdotool({640, 400}, {"key", "ctrl+shift+c"}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = captureWindow("Wrenhold");
            return shows(shown, {1, 12}, frame);
        },
        std::chrono::milliseconds(50)))
        << "no console";
    EXPECT_FALSE(shows(shown, {2, 190}, frame)) << "collapsed, 24 high";
    EXPECT_EQ(xdotool({640, 400}, {"type", "--delay", "20", "expand"}), 0);
    EXPECT_EQ(xdotool({640, 400}, {"key", "Return"}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = captureWindow("Wrenhold");
            return shows(shown, {2, 190}, frame);
        },
        std::chrono::milliseconds(50)))
        << "not expanded";
    EXPECT_TRUE(waitUntil([&] { return hasLogLine(output(), "step", "cheat \"expand\": done"); },
                          std::chrono::milliseconds(50)))
        << output();
    closeGame(pid);
}

} // namespace
} // namespace app
