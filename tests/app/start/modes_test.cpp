/*
 * Checks how the command line picks what the program runs, and that a path argument keeps its
 * bytes. The mode word is looked for right after the install, must match in case and whole, and
 * otherwise the viewer is chosen.
 */
#include "app/start/modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

struct ModeCase {
    std::vector<const char*> arguments;
    Mode mode;
};

TEST(ModeChoice, followsTheExactSecondArgumentAndTheArgumentCount) {
    const std::vector<ModeCase> cases = {
        {{"wrenhold"}, Mode::kViewer},
        {{"wrenhold", "I"}, Mode::kViewer},
        // Without a name it is a package called "--play-sound".
        {{"wrenhold", "I", "--play-sound"}, Mode::kViewer},
        {{"wrenhold", "I", "--play-sound", "door"}, Mode::kSoundTest},
        {{"wrenhold", "I", "--play-sound", "door", "bell"}, Mode::kSoundTest},
        {{"wrenhold", "I", "--menu"}, Mode::kMenu},
        {{"wrenhold", "I", "--menu", "--user", "U"}, Mode::kMenu},
        {{"wrenhold", "I", "--menus"}, Mode::kViewer},
        {{"wrenhold", "I", "--Menu"}, Mode::kViewer},
        {{"wrenhold", "I", "--PLAY-SOUND", "x"}, Mode::kViewer},
        {{"wrenhold", "I", "lot.package"}, Mode::kViewer},
        // The mode word counts only in its own place.
        {{"wrenhold", "--menu"}, Mode::kViewer},
        {{"wrenhold", "I", "lot.package", "--menu"}, Mode::kViewer},
    };
    for (const ModeCase& row : cases) {
        // The arguments are joined just to name the failing row in the test's output.
        std::string line;
        for (const char* argument : row.arguments)
            line += std::string(argument) + " ";
        EXPECT_EQ(modeOf(row.arguments), row.mode) << line;
    }
}

TEST(Utf8Path, keepsTheArgumentsBytes) {
    // The second name holds the byte 0xFF, which can't occur in valid UTF-8. File names on Linux
    // may hold such bytes, so the path must not reject or replace them.
    for (const std::string& name : {std::string("\xC3\xA9t\xC3\xA9.package"), std::string("lot\xFF.package")}) {
        const std::filesystem::path path = utf8Path(name.c_str());
        EXPECT_EQ(path.native(), name);
        EXPECT_EQ(path.filename().native(), name);
    }
}

} // namespace
} // namespace app
