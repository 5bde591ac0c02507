/*
 * Runs the launcher's start function against a fake game and checks refusals, the exact arguments
 * and what the launcher's state says once the game has ended. A started process is kept in
 * `LauncherState::game`; `watchGame` is then called again and again until it sets that pointer to
 * null, and the message and notes are compared afterwards. The fake game reports through files in
 * the folder it was started from, so each test works in a temporary folder of its own.
 */
#include "launcher/game_start.h"
#include "launcher/launcher_detail.h"

#include "fake_game.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace wrn::launcher {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Gives names to the switches that the start function takes by position. The defaults add no
// argument to the game's command line.
struct Choices {
    bool addNeighborhoods = false;
    std::string renderer;
    bool smoothFollow = false;
    bool smoothLotSkirts = false;
    bool softSkinLight = false;
    bool smoothZora = false;
    bool noGameTips = false;
};

SDL_Process* startFake(const fs::path& programFolder, const fs::path& install, const fs::path& saveFolder,
                       const Choices& c, std::string& message) {
    // Several neighbouring parameters are bools, so two swapped here would still compile. The rows
    // that set single switches would show it.
    return detail::startGameFrom(programFolder.string(), install, saveFolder, c.addNeighborhoods, c.renderer,
                                 c.smoothFollow, c.smoothLotSkirts, c.softSkinLight, c.smoothZora, c.noGameTips,
                                 message);
}

// Watches as the launcher's frames do until the game has ended; whether it did within the bound.
bool watchUntilEnded(LauncherState& state) {
    return test::waitUntil([&] {
        watchGame(state);
        return state.game == nullptr;
    });
}

bool reaped(pid_t pid) {
    int status = 0;
    // A child that has been waited for is unknown to `waitpid`, which then fails with ECHILD. A
    // running child gives 0 and a zombie gives its pid, and both count as not reaped.
    return waitpid(pid, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(StartGame, refusesAMissingProgramOrAFolderOfItsName) {
    const test::TempFolder temp;
    const fs::path program = temp / "wrenhold";
    const std::string expected = "wrenhold isn't beside the launcher (" + program.string() + ").";
    std::string message;
    EXPECT_EQ(startFake(temp.path(), temp / "Install", temp / "Save", {}, message), nullptr);
    EXPECT_EQ(message, expected);

    fs::create_directory(program);
    message.clear();
    EXPECT_EQ(startFake(temp.path(), temp / "Install", temp / "Save", {}, message), nullptr);
    EXPECT_EQ(message, expected) << "a folder named wrenhold is no program";

    // The folder has to go first, since a link can't be created under a name that is taken. The
    // link's target doesn't exist, which `create_symlink` allows.
    fs::remove(program);
    fs::create_symlink(temp / "nowhere", program);
    message.clear();
    EXPECT_EQ(startFake(temp.path(), temp / "Install", temp / "Save", {}, message), nullptr);
    EXPECT_EQ(message, expected) << "a broken link is no program";
}

TEST(StartGame, startsTheProgramThroughALinkToIt) {
    const test::TempFolder temp;
    fs::create_directories(temp / "scripts");
    fs::create_directories(temp / "launcher");
    const test::FakeGame game(temp / "scripts");
    fs::create_symlink(game.program(), temp / "launcher" / "wrenhold");
    std::string message;
    LauncherState state;
    state.game = startFake(temp / "launcher", temp / "Install", temp / "Save", {}, message);
    ASSERT_NE(state.game, nullptr) << message;
    EXPECT_EQ(message, "");
    // Looks in the link's folder, not in "scripts": the script takes its folder from the path it
    // was started by.
    const std::optional<Arguments> arguments = test::FakeGame::arguments(temp / "launcher");
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->front(), (temp / "launcher" / "wrenhold").string()) << "started by the link's path";
    EXPECT_TRUE(watchUntilEnded(state));
}

struct ArgumentRow {
    const char* name;
    Choices choices;
    Arguments after; // what follows the save folder
};

// Lets a table row state its choices in one expression: starts from the defaults and applies the
// change to them.
Choices with(const std::function<void(Choices&)>& change) {
    Choices choices;
    change(choices);
    return choices;
}

// `after` is compared in order and in full, so a row also fails on an extra argument. The renderer
// "gl2" is a set value that must add nothing.
const ArgumentRow kArgumentRows[] = {
    {"nothingChosen", {}, {}},
    {"neighborhoodsAdded", with([](Choices& c) { c.addNeighborhoods = true; }), {"--add-neighborhoods"}},
    {"aNamedRenderer", with([](Choices& c) { c.renderer = "sdlgpu"; }), {"--renderer", "sdlgpu"}},
    {"gl2IsNoRenderer", with([](Choices& c) { c.renderer = "gl2"; }), {}},
    {"everySwitchInTheGamesOrder",
     with(
         [](Choices& c) { c.smoothFollow = c.smoothLotSkirts = c.softSkinLight = c.smoothZora = c.noGameTips = true; }),
     {"--smooth-follow", "--smooth-lot-skirts", "--soft-skin-light", "--smooth-zora", "--no-game-tips"}},
    {"switchesAfterNeighborhoodsAndRenderer",
     with([](Choices& c) {
         // Switches left false between the chosen ones must leave no empty argument in the list.
         c.addNeighborhoods = c.softSkinLight = c.noGameTips = true;
         c.renderer = "sdlgpu";
     }),
     {"--add-neighborhoods", "--renderer", "sdlgpu", "--soft-skin-light", "--no-game-tips"}},
    {"oneSwitchAlone", with([](Choices& c) { c.smoothZora = true; }), {"--smooth-zora"}},
};

class GameArguments : public testing::TestWithParam<ArgumentRow> {};

TEST_P(GameArguments, areTheChoicesByteForByte) {
    const test::TempFolder temp;
    const test::FakeGame game(temp.path());
    // Neither folder is created, as the fake game only records the paths as text.
    const fs::path install = temp / "The Zora 2";
    const fs::path save = temp / "a b" / "\xC3\x89t\xC3\xA9"; // "a b/Été": one argument with its spaces and bytes
    std::string message;
    LauncherState state;
    state.game = startFake(temp.path(), install, save, GetParam().choices, message);
    ASSERT_NE(state.game, nullptr) << message;
    Arguments expected = {game.program().string(), install.string(), "--menu", "--user", save.string()};
    expected.insert(expected.end(), GetParam().after.begin(), GetParam().after.end());
    // An empty optional is unequal to any list, so a run that wrote nothing in time fails here
    // too.
    EXPECT_EQ(test::FakeGame::arguments(temp.path()), expected);
    EXPECT_TRUE(watchUntilEnded(state));
    EXPECT_EQ(state.message, "");
}

// GoogleTest allows only letters, digits and underscores in these names and needs them to differ,
// so the row names are written without spaces.
INSTANTIATE_TEST_SUITE_P(Rows, GameArguments, testing::ValuesIn(kArgumentRows),
                         [](const testing::TestParamInfo<ArgumentRow>& info) { return std::string(info.param.name); });

// A game started from its own folder, watched by a state holding an earlier message and a note.
struct Watched {
    // Must stay above `game`, whose initializer uses this folder.
    test::TempFolder temp;
    test::FakeGame game{temp.path()};
    LauncherState state;

    void start() {
        state.message = "an earlier message";
        state.saveFolderNotes[temp / "Save"] = "a note";
        // Kept apart from `state.message`, so a later change to that one comes from `watchGame`.
        std::string message;
        state.game = startFake(temp.path(), temp / "Install", temp / "Save", {}, message);
    }
};

TEST(WatchGame, reportsNothingWhileTheGameRuns) {
    Watched watched;
    // Has to come before the start, or the script could pass its check for the file and exit.
    test::FakeGame::hang(watched.temp.path());
    watched.start();
    ASSERT_NE(watched.state.game, nullptr);
    // The script turns into `sleep` through `exec`, which keeps the pid, so the signal below hits
    // the sleeping process itself.
    const pid_t pid = test::FakeGame::pid(watched.temp.path());
    ASSERT_GT(pid, 0);
    for (int frame = 0; frame < 3; ++frame)
        watchGame(watched.state);
    EXPECT_NE(watched.state.game, nullptr);
    EXPECT_EQ(watched.state.message, "an earlier message");
    EXPECT_EQ(watched.state.saveFolderNotes.size(), 1u);

    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(watchUntilEnded(watched.state));
    // SDL gives a process ended by a signal the negative signal number as its exit code: SIGKILL
    // is 9, hence -9.
    EXPECT_EQ(watched.state.message, "Wrenhold stopped with exit code -9.");
    EXPECT_TRUE(watched.state.saveFolderNotes.empty());
    EXPECT_TRUE(reaped(pid)) << "no zombie is left";
}

TEST(WatchGame, reportsANonZeroExitCodeOnceTheGameHasEnded) {
    // The list takes its type from the first entry, so the others can do without `std::pair`. Exit
    // code 0 keeps the earlier message, yet the notes are emptied for it as well.
    for (const auto& [code, expected] : {std::pair{0, "an earlier message"},
                                         {3, "Wrenhold stopped with exit code 3."},
                                         {1, "Wrenhold stopped with exit code 1."}}) {
        // A new folder for each code, so that no pid file from an earlier round can be read.
        Watched watched;
        test::FakeGame::exitWith(watched.temp.path(), code);
        watched.start();
        ASSERT_NE(watched.state.game, nullptr);
        const pid_t pid = test::FakeGame::pid(watched.temp.path());
        ASSERT_TRUE(watchUntilEnded(watched.state)) << code;
        EXPECT_EQ(watched.state.message, expected) << code;
        EXPECT_TRUE(watched.state.saveFolderNotes.empty()) << code;
        EXPECT_TRUE(reaped(pid)) << code;
    }
}

TEST(WatchGame, leavesAStateWithoutAGameAlone) {
    LauncherState state;
    state.message = "kept";
    state.saveFolderNotes["/a"] = "kept";
    // Without a game the notes stay too, unlike at the end of a run.
    watchGame(state);
    EXPECT_EQ(state.message, "kept");
    EXPECT_EQ(state.saveFolderNotes.size(), 1u);
}

TEST(ExactUtf8, givesAPathsBytesAsTheyAre) {
    // É is the two bytes C3 89 and é is C3 A9; they must come out unchanged.
    EXPECT_EQ(detail::exactUtf8(fs::path("/a b/\xC3\x89t\xC3\xA9")), "/a b/\xC3\x89t\xC3\xA9");
    EXPECT_EQ(detail::exactUtf8(fs::path()), "");
}

} // namespace
} // namespace wrn::launcher
