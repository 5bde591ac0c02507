/*
 * Starts the built game program with the display variables taken away and checks its exit code and
 * what it wrote to its two streams. Command lines that can't be read must end before the platform
 * layer starts. The viewer and the menu game get as far as the platform and must report its error
 * in a single line. The sound cases run against a synthetic install and need no display, since
 * they choose an SDL audio driver through the environment. Runs start in temporary folders, so
 * what one leaves on disk can't change another.
 */
#include "app/start/version.h"
#include "app/viewer/viewer_options.h"

#include "support/built_paths.h"
#include "support/program_output.h"
#include "support/sound_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

// The program as a user starts it, with no display at all: a mode that started the platform layer would fail with
// a line of its own, so what the streams hold shows it never started.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};
// The driver is pinned to X11, which can't open without DISPLAY; left free, SDL might choose a
// driver that needs no display and the run wouldn't fail. The setting is given under both names
// because SDL 2 reads the first and SDL 3 the second.
const std::vector<std::string> kOnlyX11 = {"SDL_VIDEODRIVER=x11", "SDL_VIDEO_DRIVER=x11"};

// The folder lives just for this call, so a test that must look at files after the run has to make
// its own folder and call runCaptured itself.
wrn::test::ProgramOutput runWithoutDisplay(const std::vector<std::string>& arguments) {
    const wrn::test::TempFolder folder;
    return wrn::test::runCaptured(wrn::test::gameProgram(), arguments, folder.path(), kNoDisplay, kOnlyX11);
}

struct StreamCase {
    std::vector<std::string> arguments;
    // The whole expected error stream, compared exactly, line end included.
    std::string err;
};

TEST(GameProgram, answersABadCommandLineWithoutStartingThePlatform) {
    const std::string usage(kViewerUsage);
    // A mistake in the form of the command line gets the usage text; a known option with a bad
    // value gets a line of its own. "inf" has to be refused although the C library's number
    // parsing would accept it.
    const std::vector<StreamCase> cases = {
        {{}, usage},
        {{"install"}, usage},
        {{"install", "lot.package", "--frobnicate"}, usage},
        {{"install", "lot.package", "--frobnicate", "--log-folder", "logs"}, usage},
        {{"install", "--menu", "--user", "U", "--lot", "abc"}, "Bad command line: --lot needs a number, not \"abc\"\n"},
        {{"install", "--menu", "--view", "0", "inf", "1"}, "Bad command line: --view needs a number, not \"inf\"\n"},
        {{"install", "--menu", "--renderer", "gl2"}, "Unknown renderer: use sdlgpu\n"},
    };
    for (const StreamCase& row : cases) {
        const wrn::test::ProgramOutput output = runWithoutDisplay(row.arguments);
        // The first row has no arguments, so reading arguments[0] there would be out of range. The
        // label holds just the first word, so the other rows share "install ...".
        const std::string line = row.arguments.empty() ? "(no arguments)" : row.arguments[0] + " ...";
        EXPECT_EQ(output.exitCode, 1) << line;
        EXPECT_EQ(output.err, row.err) << line;
        // Only the log's own line, which names where the run logs.
        const std::vector<std::string> out = wrn::test::linesOf(output.out);
        // This has to be an ASSERT, because out[0] is read next.
        ASSERT_EQ(out.size(), 1u) << output.out;
        EXPECT_NE(out[0].find(" info: Wrenhold " + std::string(buildVersion()) + ", logging to "), std::string::npos)
            << out[0];
    }
}

TEST(GameProgram, viewerWithoutADisplayLogsThePlatformsErrorAndEndsWithOne) {
    // This command line is well formed, so the run passes the parser and fails where the platform
    // opens its display.
    const wrn::test::ProgramOutput output = runWithoutDisplay({"install", "x.package", "--shot", "out.png"});
    EXPECT_EQ(output.exitCode, 1);
    const std::vector<std::string> lines = wrn::test::linesOf(output.err);
    ASSERT_EQ(lines.size(), 1u) << output.err;
    const std::string marker = " error: SDL: ";
    const std::size_t at = lines[0].find(marker);
    ASSERT_NE(at, std::string::npos) << lines[0];
    // Twelve characters stand before the marker, so a time stamp of another width fails here.
    EXPECT_EQ(at, 12u) << "a time of day first: " << lines[0];
    // The marker is 13 characters long, so with it at 12 the line needs at least 26 characters to
    // hold any text from SDL.
    EXPECT_GT(lines[0].size(), at + marker.size()) << "the platform's error is missing";
    EXPECT_EQ(output.out.find("drawing with"), std::string::npos) << output.out;
}

TEST(GameProgram, menuGameWithoutADisplayLogsThePlatformsErrorLocksNothingAndEndsWithOne) {
    const wrn::test::TempFolder folder;
    // Neither Saves nor Mine exists yet, so finding no Saves afterwards proves that nothing was
    // written below it either.
    const std::filesystem::path saves = folder / "Saves" / "Mine";
    const wrn::test::ProgramOutput output = wrn::test::runCaptured(
        wrn::test::gameProgram(), {"install", "--menu", "--user", saves.string()}, folder.path(), kNoDisplay, kOnlyX11);
    EXPECT_EQ(output.exitCode, 1);
    const std::vector<std::string> lines = wrn::test::linesOf(output.err);
    ASSERT_EQ(lines.size(), 1u) << output.err;
    // One check covers both failures: a missing marker gives npos, which isn't 12 either.
    EXPECT_EQ(lines[0].find(" error: SDL: "), 12u) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(folder / "Saves")) << "no folder made, no lock file";
}

class SoundTestProgram : public testing::Test {
protected:
    // The members declared below are already built when this body runs, so the track can be added
    // to the install here.
    SoundTestProgram() { wrn::test::addTracks(install, {{"chime", wrn::test::xaSample(0.3, 22050)}}); }

    // The install folder comes first, then the option, then the sound names. The display variables
    // are removed here too, but no video driver is set; `set` carries the audio driver instead.
    wrn::test::ProgramOutput play(const std::vector<std::string>& names, const std::vector<std::string>& set) const {
        std::vector<std::string> arguments = {install.install().string(), "--play-sound"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        return wrn::test::runCaptured(wrn::test::gameProgram(), arguments, folder.path(), kNoDisplay, set);
    }

    wrn::test::SyntheticInstall install;
    wrn::test::TempFolder folder;
};

// An unknown name is a warning and not a failure: the run still ends with 0.
TEST_F(SoundTestProgram, warnsOfANameNoSoundHasAndEndsWithZero) {
    const wrn::test::ProgramOutput output = play({"missing"}, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(wrn::test::hasLogLine(output.err, "warning", "no sound named missing")) << output.err;
}

TEST_F(SoundTestProgram, playsTheNamedSoundToTheAudioDeviceWithoutADisplay) {
    const std::filesystem::path file = folder / "heard.raw";
    // SDL's disk driver writes the samples to a file instead of a device, which lets the test read
    // what would have been heard.
    const wrn::test::ProgramOutput output =
        play({"chime"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string()});
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_EQ(output.err.find("no sound named"), std::string::npos) << output.err;
    const std::vector<std::uint8_t> heard = wrn::test::readFile(file);
    EXPECT_GT(heard.size(), 0u);
    // Silence would fill the file too, with zero bytes, so its size alone doesn't prove that the
    // sound was played.
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](std::uint8_t byte) { return byte != 0; }))
        << "only silence was written";
}

} // namespace
} // namespace app
