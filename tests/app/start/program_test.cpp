#include "app/viewer/viewer_options.h"

#include "support/program_output.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// The program as a user starts it, with no display at all: a mode that started the platform layer would fail with
// a line of its own, so what the streams hold shows it never started.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};
const std::vector<std::string> kOnlyX11 = {"SDL_VIDEODRIVER=x11", "SDL_VIDEO_DRIVER=x11"};

wrn::test::ProgramOutput runWithoutDisplay(const std::vector<std::string>& arguments) {
    const wrn::test::TempFolder folder;
    return wrn::test::runCaptured(WRN_PROGRAM, arguments, folder.path(), kNoDisplay, kOnlyX11);
}

struct StreamCase {
    std::vector<std::string> arguments;
    std::string err;
};

TEST(GameProgram, answersWithItsUsageOrAModeSentenceWithoutStartingThePlatform) {
    const std::string usage(kViewerUsage);
    const std::vector<StreamCase> cases = {
        {{}, usage},
        {{"install"}, usage},
        {{"install", "lot.package", "--frobnicate"}, usage},
        {{"install", "lot.package", "--log-folder", "logs"}, usage},
        {{"install", "--menu"}, "The menu game (--menu) isn't part of this version of Wrenhold yet.\n"},
        {{"install", "--menu", "--user", "U"}, "The menu game (--menu) isn't part of this version of Wrenhold yet.\n"},
        {{"install", "--play-sound", "door"},
         "The sound test (--play-sound) isn't part of this version of Wrenhold yet.\n"},
    };
    for (const StreamCase& row : cases) {
        const wrn::test::ProgramOutput output = runWithoutDisplay(row.arguments);
        const std::string line = row.arguments.empty() ? "(no arguments)" : row.arguments[0] + " ...";
        EXPECT_EQ(output.exitCode, 1) << line;
        EXPECT_EQ(output.err, row.err) << line;
        EXPECT_EQ(output.out, "") << line;
    }
}

TEST(GameProgram, viewerWithoutADisplayLogsThePlatformsErrorAndEndsWithOne) {
    const wrn::test::ProgramOutput output = runWithoutDisplay({"install", "x.package", "--shot", "out.png"});
    EXPECT_EQ(output.exitCode, 1);
    const std::vector<std::string> lines = wrn::test::linesOf(output.err);
    ASSERT_EQ(lines.size(), 1u) << output.err;
    const std::string marker = " error: SDL: ";
    const std::size_t at = lines[0].find(marker);
    ASSERT_NE(at, std::string::npos) << lines[0];
    EXPECT_EQ(at, 12u) << "a time of day first: " << lines[0];
    EXPECT_GT(lines[0].size(), at + marker.size()) << "the platform's error is missing";
    EXPECT_EQ(output.out.find("drawing with"), std::string::npos) << output.out;
}

} // namespace
} // namespace app
