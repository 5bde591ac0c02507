// scripts/start on the test build's programs: the sample lot's picture under CI or without a display, its window on
// a display, and the arguments passed through.
#include "support/program_output.h"
#include "support/sample_scene.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = WRN_BUILD_DIR;
const fs::path kStart = fs::path(WRN_SOURCE_DIR) / "scripts" / "start";
const fs::path kSample = kBuild / "sample";
const fs::path kPicture = kSample / "lot.png";
const fs::path kInstall = kSample / "Install";
const fs::path kLot = kSample / "Save" / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

ProgramOutput start(const std::vector<std::string>& arguments, const std::vector<std::string>& unset = {},
                    const std::vector<std::string>& set = {}) {
    std::vector<std::string> all = {kStart.string(), kBuild.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runCaptured("/bin/bash", all, kBuild, unset, set, 120000);
}

// The private X server the script says it started: its display number and process id, or nothing.
struct OwnServer {
    int display = -1;
    int pid = -1;
};
OwnServer ownServer(const std::string& err) {
    const std::string said = "drawn on a private X server, display :";
    const std::size_t at = err.find(said);
    OwnServer server;
    if (at == std::string::npos ||
        std::sscanf(err.c_str() + at + said.size(), "%d (process %d)", &server.display, &server.pid) != 2)
        return {};
    return server;
}

using Colour = std::array<int, 3>;

// The share of the picture's pixels each reference colour is nearest to, after both are scaled to the same sum of
// channels; pixels of no colour (the background) count for none.
std::vector<double> colourShares(const tga::Pixels& picture, const std::vector<Colour>& references) {
    std::vector<double> shares(references.size(), 0);
    const auto hue = [](const Colour& c, int k) {
        const int sum = c[0] + c[1] + c[2];
        return sum > 0 ? c[static_cast<std::size_t>(k)] * 320.0 / sum : 0.0;
    };
    const std::size_t pixels = picture.rgba.size() / 4;
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4) {
        const Colour pixel{picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
        std::size_t best = 0;
        double bestDistance = 1e9;
        for (std::size_t r = 0; r < references.size(); ++r) {
            double distance = 0;
            for (int k = 0; k < 3; ++k)
                distance = std::max(distance, std::abs(hue(pixel, k) - hue(references[r], k)));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = r;
            }
        }
        if (bestDistance < 40) shares[best] += 1.0 / static_cast<double>(pixels);
    }
    return shares;
}

std::vector<Colour> referenceColours() {
    std::vector<Colour> colours;
    const auto add = [&](const std::array<std::uint8_t, 3>& c) { colours.push_back({c[0], c[1], c[2]}); };
    for (const SampleLook& look : sampleLooks())
        add(look.colour);
    for (const auto& covering : {kGroundColour, kUpperColour, kWallColour, kTerrainColour})
        add(covering);
    return colours;
}

int largestDifference(const tga::Pixels& a, const tga::Pixels& b) {
    int largest = 0;
    for (std::size_t at = 0; at < a.rgba.size(); ++at)
        largest = std::max(largest, std::abs(int(a.rgba[at]) - int(b.rgba[at])));
    return largest;
}

class StartScript : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(displayProblem(), ""); }

    // The script's picture: written, its path printed, and the same as the program's own run draws.
    void expectThePicture(const ProgramOutput& output) {
        ASSERT_EQ(output.exitCode, 0) << output.err;
        EXPECT_EQ(output.out.substr(output.out.rfind('\n', output.out.size() - 2) + 1), kPicture.string() + "\n")
            << output.out;
        const std::optional<tga::Pixels> picture = stbDecode(fileBytes(kPicture));
        ASSERT_TRUE(picture.has_value());
        const ProgramOutput direct =
            runCaptured(fs::path(kBuild) / "app" / "wrenhold",
                        {kInstall.string(), kLot.string(), "--shot", "direct.png"}, work.path(), {}, {}, 120000);
        ASSERT_EQ(direct.exitCode, 0) << direct.err;
        const std::optional<tga::Pixels> reference = stbDecode(fileBytes(work / "direct.png"));
        ASSERT_TRUE(reference.has_value());
        ASSERT_EQ(picture->width, reference->width);
        ASSERT_EQ(picture->height, reference->height);
        EXPECT_LE(largestDifference(*picture, *reference), 1);
        std::size_t shown = 0;
        for (const double share : colourShares(*picture, referenceColours()))
            if (share >= 0.01) ++shown;
        EXPECT_GE(shown, 3u);
    }

    TempFolder work;
};

TEST_F(StartScript, writesTheSampleLotsPictureUnderCi) {
    const ProgramOutput output = start({}, {"CI"}, {"CI=true"});
    expectThePicture(output);
    EXPECT_TRUE(fs::is_directory(kInstall));
}

// Only the script's own server is looked at: other programs may start and stop X servers meanwhile.
TEST_F(StartScript, writesThePictureOnAnXServerOfItsOwnWithoutADisplayAndStopsIt) {
    const ProgramOutput output = start({}, {"CI", "DISPLAY", "WAYLAND_DISPLAY"});
    expectThePicture(output);
    const OwnServer server = ownServer(output.err);
    ASSERT_GT(server.pid, 0) << output.err;
    ASSERT_GE(server.display, 0) << output.err;
    errno = 0;
    EXPECT_EQ(kill(server.pid, 0), -1) << "the server still runs";
    EXPECT_EQ(errno, ESRCH);
    // Another server may have taken the number since; a lock the script's server left would still name it.
    std::ifstream lock("/tmp/.X" + std::to_string(server.display) + "-lock");
    int holder = 0;
    if (lock >> holder) {
        EXPECT_NE(holder, server.pid) << "its lock is left";
    }
}

TEST_F(StartScript, opensTheWindowOnTheSampleLotWithADisplay) {
    unsetenv("CI");
    const int pid = startProgram({"bash", kStart.string(), kBuild.string()}, work / "out.txt", work / "err.txt");
    ASSERT_GT(pid, 0);
    const std::string title = "Wrenhold - walls up, storey 2 of 2";
    const std::string info = awaitWindow(title, 60000);
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 60000), 0);
    EXPECT_EQ(windowInfo(title), "");
}

// The lines of a log without their time of day ("HH:MM:SS.mmm "), which differs from run to run.
std::vector<std::string> untimedLines(const std::string& log) {
    std::vector<std::string> lines = linesOf(log);
    for (std::string& line : lines)
        line.erase(0, std::min<std::size_t>(line.size(), 13));
    return lines;
}

TEST_F(StartScript, passesItsArgumentsToTheProgram) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string errorStart;
    };
    // "--shot" keeps the menu game's closing box away; the home folder keeps it off the user's save folders.
    const std::vector<std::string> menuGame = {"install", "--menu", "--shot", "p.png"};
    const std::vector<std::string> home = {"HOME=" + work.path().string()};
    const std::vector<Row> rows = {
        {"one argument", {"install"}, "Usage: wrenhold <install folder> <lot.package>"},
        {"the menu game", menuGame, ""},
    };
    const ProgramOutput menu = runCaptured(kBuild / "app" / "wrenhold", menuGame, kBuild, {}, home);
    EXPECT_EQ(menu.exitCode, 1);
    EXPECT_FALSE(untimedLines(menu.err).empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramOutput output = start(row.arguments, {}, home);
        EXPECT_EQ(output.exitCode, 1);
        if (!row.errorStart.empty()) {
            EXPECT_EQ(output.err.rfind(row.errorStart, 0), 0u) << output.err;
        } else {
            EXPECT_EQ(untimedLines(output.err), untimedLines(menu.err)) << output.err;
        }
    }
}

TEST_F(StartScript, endsWithTheWritersErrorWhenTheSampleCantBeWritten) {
    fs::remove_all(kSample);
    writeFile(kSample, std::vector<std::uint8_t>{'x'});
    const ProgramOutput output = start({}, {"CI"}, {"CI=true"});
    fs::remove(kSample);
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_EQ(output.err.rfind("wrn_sample_install: ", 0), 0u) << output.err;
    EXPECT_EQ(output.err.find("info: loading"), std::string::npos) << output.err;
    EXPECT_EQ(output.out.find("loading the game's assets"), std::string::npos) << output.out;
}

} // namespace
} // namespace wrn::test
