/*
 * Presses Play against a fake game and checks whether the launcher asks, refuses or starts, and
 * with which arguments. Playing sets up the folders and a state choosing them; a case adjusts
 * these and calls playOrAsk, which goes through the questions, or startPlaying, which skips them.
 * Results are read from the state's flags and message and from the arguments the fake game
 * records. Playing's destructor keeps calling watchGame until the game is gone, so its folders
 * aren't removed under a running process.
 */
#include "launcher/game_start.h"
#include "launcher/game_start_hook.h"
#include "launcher/launcher_detail.h"
#include "paths/save_folder_lock.h"

#include "fake_game.h"
#include "support/forked_child.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrn::launcher {
namespace {

namespace fs = std::filesystem;

// What the child holding the lock reports to the test; it sends '-' if it didn't get the lock.
constexpr char kLockHeld = 'L';
// Put in the state before Play, to tell a message left alone from one that was cleared.
constexpr const char* kEarlier = "an earlier message";

// The game's program folder for Play, while the value lives.
struct ProgramFolder {
    explicit ProgramFolder(const fs::path& folder) { useProgramFolder(folder.string()); }
    // The folder is a setting outside this object, so it is withdrawn here; otherwise a later case
    // would look for the game in a deleted temporary folder.
    ~ProgramFolder() { useProgramFolder(std::nullopt); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
};

// A ready install with one save folder, a fake game beside the "launcher", and the state choosing both.
struct Playing {
    // Declared first because the paths below are built from it. Members are destroyed in reverse,
    // so the folder is also the last to go.
    test::TempFolder temp;
    fs::path install = temp / "Install";
    fs::path save = temp / "Save";
    fs::path programs = temp / "programs";
    // Optional because the fake game goes into a folder that the constructor's body has yet to
    // create.
    std::optional<test::FakeGame> game;
    std::optional<ProgramFolder> programFolder;
    LauncherState state;

    Playing() {
        test::writeFile(install / "Base/TZData/Res/Objects/objects.package", "package");
        fs::create_directories(programs);
        game.emplace(programs);
        programFolder.emplace(programs);
        detail::addInstall(state, install);
        state.chosenInstall = 0;
        // Lists the save folder without creating it on disk; whether it is missing, empty or
        // filled is left to the case.
        detail::listSaveFolder(state, save);
        state.chosenSaveFolder = 0;
        state.message = kEarlier;
        state.saveFolderNotes[save] = "a note";
    }
    ~Playing() {
        // Ends at once when no game was started, as state.game is then null already.
        test::waitUntil([&] {
            watchGame(state);
            return state.game == nullptr;
        });
    }
    std::optional<std::vector<std::string>> arguments() const { return test::FakeGame::arguments(programs); }
};

enum class Chosen { nothing, installOnly, both };

// One press of Play: the name and the setup come first, then what the state must hold afterwards.
struct PlayRow {
    const char* name;
    Chosen chosen;
    bool reminderSeen;
    std::function<void(Playing&)> makeFolder; // the chosen save folder's kind and state
    bool askBackup;
    bool askNeighborhoods;
    const char* message; // after Play
    bool started;
};

// One file of another kind is enough to make the folder count as filled, though it has no
// neighborhoods.
void filledWithoutNeighborhoods(Playing& p) { test::writeFile(p.save / "Config/userProps.xml", "<props/>"); }
void filledWithNeighborhoods(Playing& p) {
    test::writeFile(p.save / "Neighborhoods/N001/N001_Neighborhood.package", "package");
}

// The rows follow the order of Play's checks: a missing choice does nothing, a folder inside the
// install is refused, a filled folder asks for a backup until the reminder was seen, and one
// without neighborhoods asks about those. An empty or missing folder passes all of this and starts
// even with the reminder unseen.
const PlayRow kPlayRows[] = {
    {"noInstallChosen", Chosen::nothing, false, filledWithNeighborhoods, false, false, kEarlier, false},
    {"noSaveFolderChosen", Chosen::installOnly, false, filledWithNeighborhoods, false, false, kEarlier, false},
    {"aFolderInsideTheInstallIsRefused", Chosen::both, true,
     [](Playing& p) {
         // Changes the listed path directly instead of going through listSaveFolder, so the
         // refusal has to come from Play itself.
         p.state.installs[0].saveFolders[0] = p.install / "Saves";
         p.save = p.install / "Saves";
     },
     false, false, "It is inside the game's install, or holds it. Saves are kept apart from the install.", false},
    {"aFilledFolderAsksForABackupFirst", Chosen::both, false, filledWithoutNeighborhoods, true, false, kEarlier, false},
    {"aLinkAsksForABackupFirst", Chosen::both, false,
     [](Playing& p) {
         filledWithNeighborhoods(p);
         // The state now names the link while p.save remains its filled target.
         p.state.installs[0].saveFolders[0] = p.temp / "Link";
         fs::create_directory_symlink(p.save, p.temp / "Link");
     },
     true, false, kEarlier, false},
    {"aFilledFolderWithoutNeighborhoodsAsksNext", Chosen::both, true, filledWithoutNeighborhoods, false, true, kEarlier,
     false},
    {"aFilledFolderWithNeighborhoodsStarts", Chosen::both, true, filledWithNeighborhoods, false, false, "", true},
    {"anEmptyFolderStartsAtOnce", Chosen::both, false, [](Playing& p) { fs::create_directories(p.save); }, false, false,
     "", true},
    {"aMissingFolderStartsAtOnce", Chosen::both, false, [](Playing&) {}, false, false, "", true},
};

class PlayOrAsk : public testing::TestWithParam<PlayRow> {};

TEST_P(PlayOrAsk, asksOrStartsByTheChosenFolder) {
    const PlayRow& row = GetParam();
    Playing playing;
    // Runs while both choices are still set, since some rows rewrite the first install's first
    // save folder.
    row.makeFolder(playing);
    playing.state.backupReminderSeen = row.reminderSeen;
    // An index of -1 means nothing is chosen. Chosen::nothing differs from Chosen::both too, so
    // that row clears both indexes.
    if (row.chosen != Chosen::both) playing.state.chosenSaveFolder = -1;
    if (row.chosen == Chosen::nothing) playing.state.chosenInstall = -1;

    detail::playOrAsk(playing.state);
    EXPECT_EQ(playing.state.askBackup, row.askBackup);
    EXPECT_EQ(playing.state.askNeighborhoods, row.askNeighborhoods);
    EXPECT_EQ(playing.state.message, row.message);
    EXPECT_EQ(playing.state.game != nullptr, row.started);
    // Notes survive a question or a refusal and are dropped once the game starts.
    EXPECT_EQ(playing.state.saveFolderNotes.empty(), row.started) << "the notes are computed again after a start";
    if (row.started) {
        const std::vector<std::string> expected = {playing.game->program().string(), playing.install.string(), "--menu",
                                                   "--user", playing.save.string()};
        EXPECT_EQ(playing.arguments(), expected);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new row's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, PlayOrAsk, testing::ValuesIn(kPlayRows),
                         [](const testing::TestParamInfo<PlayRow>& info) { return std::string(info.param.name); });

TEST(StartPlaying, refusesAFolderAnotherGameHoldsAndStartsNothing) {
    Playing playing;
    filledWithNeighborhoods(playing);
    playing.state.backupReminderSeen = true;
    const fs::path save = playing.save;
    // The lock is held by a separate process, as it would be by a second running game.
    test::WaitingChild holder([&] {
        static std::optional<paths::SaveFolderLock> lock; // lives until the child exits
        lock.emplace(save);
        return lock->held ? kLockHeld : '-';
    });
    // Without this check a child that failed to take the lock would let the game start, and the
    // failure below would point at the wrong cause.
    ASSERT_EQ(holder.status(), kLockHeld);

    detail::playOrAsk(playing.state);
    EXPECT_EQ(playing.state.message, "Wrenhold is already playing with this save folder.");
    EXPECT_EQ(playing.state.game, nullptr);
    EXPECT_FALSE(fs::exists(playing.programs / "arguments")) << "the fake game never ran";

    holder.release();
    // Tries again with the same state: the refusal left the choices intact, and the successful
    // start clears its message.
    detail::playOrAsk(playing.state);
    EXPECT_NE(playing.state.game, nullptr) << "the lock ended with its holder";
    EXPECT_EQ(playing.state.message, "");
}

TEST(StartPlaying, addsTheNeighborhoodsWhenAsked) {
    Playing playing;
    filledWithoutNeighborhoods(playing);
    // Called directly, because playOrAsk would stop at the neighborhoods question for this folder.
    // The true stands for the answer to add them and becomes the last argument.
    detail::startPlaying(playing.state, true);
    ASSERT_NE(playing.state.game, nullptr) << playing.state.message;
    const std::vector<std::string> expected = {playing.game->program().string(),
                                               playing.install.string(),
                                               "--menu",
                                               "--user",
                                               playing.save.string(),
                                               "--add-neighborhoods"};
    EXPECT_EQ(playing.arguments(), expected);
}

TEST(StartPlaying, showsWhyTheGameCouldNotStart) {
    Playing playing;
    // Removed after the setup, so the program folder is still known and the message can name the
    // full path.
    fs::remove(playing.game->program());
    detail::startPlaying(playing.state, false);
    EXPECT_EQ(playing.state.game, nullptr);
    EXPECT_EQ(playing.state.message,
              "wrenhold isn't beside the launcher (" + (playing.programs / "wrenhold").string() + ").");
    // Unlike a refusal in playOrAsk, an attempt that gets as far as launching drops the notes even
    // when it fails.
    EXPECT_TRUE(playing.state.saveFolderNotes.empty());
}

TEST(StartPlaying, passesAStoredGl2AsNoRenderer) {
    for (const auto& [renderer, expected] :
         {std::pair{"gl2", std::vector<std::string>{}}, {"sdlgpu", std::vector<std::string>{"--renderer", "sdlgpu"}}}) {
        // A new one per renderer, so the earlier game has ended and its recorded arguments can't
        // be mistaken for this one's.
        Playing playing;
        playing.state.renderer = renderer;
        detail::startPlaying(playing.state, false);
        ASSERT_NE(playing.state.game, nullptr) << playing.state.message;
        const std::optional<std::vector<std::string>> arguments = playing.arguments();
        ASSERT_TRUE(arguments);
        // Skips the five arguments common to every start: program, install, --menu, --user and the
        // save folder. For gl2 nothing may follow; for sdlgpu the option and its value do.
        EXPECT_EQ(std::vector<std::string>(arguments->begin() + 5, arguments->end()), expected) << renderer;
    }
}

} // namespace
} // namespace wrn::launcher
