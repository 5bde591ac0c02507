/*
 * Exercises the launcher page's logic without a window: the tests build a `LauncherState`, call
 * the functions that change it and compare what it then holds. `chosenInstall` and
 * `chosenSaveFolder` are positions in lists, with -1 for none, so adding and removing entries has
 * to keep them in step. A picked folder travels through a slot that `startPick` opens,
 * `folderPicked` fills and `takePickedFolder` empties. Saving compares the current choices with
 * those last saved. The last tests cover the texts: status lines, folder notes and shortened
 * paths.
 */
#include "launcher/game_start_hook.h"
#include "launcher/launcher_detail.h"
#include "launcher/launcher_page_detail.h"
#include "launcher/settings/launcher_settings.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wrn::launcher {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSaveFailed = "The launcher couldn't save your choices, so it won't remember them next time.";
constexpr const char* kInsideInstall =
    "It is inside the game's install, or holds it. Saves are kept apart from the install.";

// The file's content is a single letter: what makes the install ready in these tests is that the
// file is there.
void makeReady(const fs::path& install) { test::writeFile(install / "Base/TZData/Res/Objects/objects.package", "p"); }

// Two ready installs, chosen none, both listing one save folder; a link to the second install.
struct Page {
    // Must stay the first member, since the initializers of the paths below use it.
    test::TempFolder temp;
    fs::path first = temp / "First";
    fs::path second = temp / "Second";
    fs::path save = temp / "Save";
    LauncherState state;

    Page() {
        makeReady(first);
        makeReady(second);
        fs::create_directory_symlink(second, temp / "Link");
        fs::create_directories(save);
        detail::addInstall(state, first);
        detail::addInstall(state, second);
        // Comes after both installs, because save folders are held in each install's own list.
        detail::listSaveFolder(state, save);
        // The note and the message are set so that a test can tell a value that was cleared from
        // one that was never there.
        state.saveFolderNotes[save] = "a note";
        state.message = "an earlier message";
    }
    // Plays a whole pick in one call: opens the slot, answers as SDL's folder dialog would and
    // takes the result. The list ends with a null pointer, as SDL's does, and -1 stands for no
    // filter.
    void pick(int kind, const fs::path& folder) {
        detail::startPick(state, kind);
        // Owns the characters that `list` points to, so it has to live until the callback has
        // returned.
        const std::string text = folder.string();
        const char* list[] = {text.c_str(), nullptr};
        detail::folderPicked(&state.folderPick, list, -1);
        detail::takePickedFolder(state);
    }
};

void expectSlotEmpty(LauncherState& state) {
    // SDL may call a dialog's callback on another thread, so the slot is read under its mutex.
    // Kind 0 means that no pick is open.
    const std::lock_guard lock(state.folderPick.mutex);
    EXPECT_EQ(state.folderPick.kind, 0);
    EXPECT_FALSE(state.folderPick.text.has_value());
}

TEST(PickedFolder, anInstallListedUnderAnotherSpellingIsChosenNotAdded) {
    Page page;
    // The link leads to the second install, so the pick must end at index 1 with both lists still
    // at two entries.
    page.pick(detail::kPickInstall, page.temp / "Link");
    EXPECT_EQ(page.state.installs.size(), 2u);
    EXPECT_EQ(page.state.addedInstalls.size(), 2u);
    EXPECT_EQ(page.state.chosenInstall, 1);
    EXPECT_EQ(page.state.chosenSaveFolder, 0);
    EXPECT_EQ(page.state.message, "");
    EXPECT_TRUE(page.state.saveFolderNotes.empty());
    expectSlotEmpty(page.state);
}

TEST(PickedFolder, aNewInstallThatIsntReadyIsAddedChosenAndNamed) {
    Page page;
    const fs::path bare = page.temp / "Bare";
    fs::create_directories(bare);
    page.pick(detail::kPickInstall, bare);
    ASSERT_EQ(page.state.installs.size(), 3u);
    // The new install goes behind the two that are there, at index 2. It is chosen although it
    // can't be played, and the message says why.
    EXPECT_EQ(page.state.installs[2].folder, bare);
    EXPECT_EQ(page.state.chosenInstall, 2);
    EXPECT_EQ(page.state.chosenSaveFolder, 0) << "its first save folder, copied from the first install";
    EXPECT_EQ(page.state.message, bare.string() + ": Base/TZData/Res/Objects/objects.package is missing.");
    EXPECT_TRUE(page.state.saveFolderNotes.empty());
    expectSlotEmpty(page.state);
}

TEST(PickedFolder, aSaveFolderWithoutAChosenInstallDoesNothing) {
    Page page;
    const fs::path other = page.temp / "Other";
    // The page starts without a chosen install. The pick is dropped, but the slot must still be
    // emptied, or it would go on counting as open.
    page.pick(detail::kPickSaveFolder, other);
    EXPECT_EQ(page.state.installs[0].saveFolders, std::vector<fs::path>{page.save});
    EXPECT_TRUE(page.state.addedSaveFolders.empty());
    EXPECT_EQ(page.state.chosenSaveFolder, -1);
    expectSlotEmpty(page.state);
}

TEST(PickedFolder, aRefusedSaveFolderIsNamedAndNotListed) {
    Page page;
    // Set directly, without `chooseInstall`, so that nothing else in the state changes before the
    // pick.
    page.state.chosenInstall = 0;
    // The folder is never created: its path alone is enough for the refusal. It lies in the first
    // install only, yet the second one mustn't list it either.
    const fs::path inside = page.first / "Saves";
    page.pick(detail::kPickSaveFolder, inside);
    EXPECT_EQ(page.state.message, inside.string() + ": " + kInsideInstall);
    EXPECT_EQ(page.state.installs[0].saveFolders, std::vector<fs::path>{page.save});
    EXPECT_EQ(page.state.installs[1].saveFolders, std::vector<fs::path>{page.save});
    EXPECT_TRUE(page.state.addedSaveFolders.empty());
    expectSlotEmpty(page.state);
}

TEST(PickedFolder, anAcceptedSaveFolderIsListedEverywhereChosenAndAddedOnce) {
    Page page;
    page.state.chosenInstall = 1;
    page.state.chosenSaveFolder = 0;
    const fs::path other = page.temp / "Other";
    fs::create_directories(other);
    // The second round picks a folder that is already listed. It must be chosen at index 1 again
    // without a second entry in any of the lists.
    for (int twice = 0; twice < 2; ++twice) {
        page.pick(detail::kPickSaveFolder, other);
        EXPECT_EQ(page.state.installs[0].saveFolders, (std::vector<fs::path>{page.save, other}));
        EXPECT_EQ(page.state.installs[1].saveFolders, (std::vector<fs::path>{page.save, other}));
        EXPECT_EQ(page.state.chosenSaveFolder, 1);
        EXPECT_EQ(page.state.addedSaveFolders, std::vector<fs::path>{other});
        EXPECT_EQ(page.state.message, "");
        expectSlotEmpty(page.state);
    }
}

TEST(PickedFolder, nothingPickedLeavesTheStateAlone) {
    Page page;
    detail::startPick(page.state, detail::kPickInstall);
    // The slot has a kind but no text yet, so there is nothing to take and the pick has to stay
    // open.
    detail::takePickedFolder(page.state);
    EXPECT_EQ(detail::pendingPick(page.state), detail::kPickInstall) << "the dialog is still open";
    EXPECT_EQ(page.state.message, "an earlier message");
}

TEST(FolderPicked, keepsTheFirstFolderOrEndsThePick) {
    struct Row {
        const char* name;
        std::vector<const char*> list; // empty: a null list
        int kind;
        std::optional<std::string> text;
    };
    // SDL's three answers: a null list for an error, a list holding only the null pointer for a
    // cancelled dialog, and otherwise the folders. The first two set the kind back to 0. The third
    // keeps the kind for `takePickedFolder` and stores "/a", leaving out "/b".
    for (const Row& row : {Row{"failed", {}, 0, std::nullopt}, Row{"cancelled", {nullptr}, 0, std::nullopt},
                           Row{"chosen", {"/a", "/b", nullptr}, detail::kPickSaveFolder, "/a"}}) {
        FolderPick pick;
        pick.kind = detail::kPickSaveFolder;
        // An empty vector's `data()` needn't be null, so the null list is passed explicitly.
        detail::folderPicked(&pick, row.list.empty() ? nullptr : row.list.data(), -1);
        EXPECT_EQ(pick.kind, row.kind) << row.name;
        EXPECT_EQ(pick.text, row.text) << row.name;
    }
}

// A state whose settings file lies in a temporary folder, loaded as the launcher would load it.
struct Saving {
    test::TempFolder temp;
    LauncherState state;
    Saving() {
        // Has to be set before `findInstalls`, which loads the settings. Afterwards `saved`
        // matches the choices, so a first `saveOnChange` finds nothing to write.
        state.settingsPath = temp / "launcher-settings.txt";
        findInstalls(state, {});
    }
    std::string file() const {
        const std::vector<std::uint8_t> bytes = test::readFile(state.settingsPath);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST(SaveOnChange, writesOnceInTheFrameAChoiceChanges) {
    Saving saving;
    detail::saveOnChange(saving.state);
    EXPECT_FALSE(fs::exists(saving.state.settingsPath)) << "nothing changed since the start";
    saving.state.smoothZora = true;
    detail::saveOnChange(saving.state);
    EXPECT_EQ(saving.file(), settings::formatLauncherSettings(detail::chosenSettings(saving.state)));
    EXPECT_EQ(saving.state.saved, detail::chosenSettings(saving.state));
    // With the file gone, a second write would show itself by bringing it back.
    fs::remove(saving.state.settingsPath);
    detail::saveOnChange(saving.state);
    EXPECT_FALSE(fs::exists(saving.state.settingsPath)) << "the same choices again: no write";
}

TEST(SaveOnChange, reportsAFailedSaveOnceAndNeverOverAnotherMessage) {
    for (const std::string& before : {std::string(), std::string("another message")}) {
        Saving saving;
        // A plain file stands where the settings folder would be, so nothing can be created below
        // it and the save has to fail.
        test::writeFile(saving.temp / "file", "not a folder");
        saving.state.settingsPath = saving.temp / "file" / "launcher-settings.txt";
        saving.state.message = before;
        saving.state.noGameTips = true;
        detail::saveOnChange(saving.state);
        EXPECT_EQ(saving.state.message, before.empty() ? kSaveFailed : before);
        // `saved` takes over the choices even though the write failed. Otherwise they would still
        // differ in the next frame, and the launcher would try again in each one.
        EXPECT_EQ(saving.state.saved, detail::chosenSettings(saving.state)) << "tried again only after a change";
        // Cleared so that a second failed attempt would be seen: it would put the text back.
        saving.state.message.clear();
        detail::saveOnChange(saving.state);
        EXPECT_EQ(saving.state.message, "") << "no second attempt in the next frame";
    }
}

TEST(SaveOnChange, savesNothingWithoutASettingsPath) {
    Saving saving;
    saving.state.settingsPath.clear();
    saving.state.smoothFollow = true;
    // Without a path `saved` keeps its old value, unlike after a failed write, where it moves on.
    const settings::LauncherSettings before = saving.state.saved;
    detail::saveOnChange(saving.state);
    EXPECT_EQ(saving.state.saved, before);
    EXPECT_TRUE(fs::is_empty(saving.temp.path()));
}

TEST(SaveOnChange, theBackupQuestionsPlaySavesTheReminderEvenWhenTheStartFails) {
    Saving saving;
    const fs::path install = saving.temp / "Install";
    const fs::path save = saving.temp / "Save";
    makeReady(install);
    test::writeFile(save / "Neighborhoods/N001/N001_Neighborhood.package", "p");
    detail::addInstall(saving.state, install);
    saving.state.chosenInstall = 0;
    detail::listSaveFolder(saving.state, save);
    saving.state.chosenSaveFolder = 0;
    // Writes the chosen install and save folder now, so that a later write can only come from the
    // reminder.
    detail::saveOnChange(saving.state);
    // Points the start at a folder without the game, so that `confirmBackup` gets as far as
    // starting and fails there.
    useProgramFolder((saving.temp / "no game here").string());

    // "Cancel" changes nothing, so nothing is saved for it.
    fs::remove(saving.state.settingsPath);
    detail::saveOnChange(saving.state);
    EXPECT_FALSE(fs::exists(saving.state.settingsPath));

    detail::confirmBackup(saving.state);
    // The program folder isn't part of the state, so it would stay set for later tests if it
    // weren't put back here.
    useProgramFolder(std::nullopt);
    EXPECT_EQ(saving.state.game, nullptr);
    EXPECT_NE(saving.state.message.find("wrenhold isn't beside the launcher"), std::string::npos)
        << saving.state.message;
    detail::saveOnChange(saving.state);
    // The newlines on both sides make this match a whole line, not a part of one.
    EXPECT_NE(saving.file().find("\nbackup-reminder=seen\n"), std::string::npos) << saving.file();
}

TEST(InstallStatus, takesTheFirstLineThatApplies) {
    struct Row {
        paths::InstallCheck check;
        const char* status;
    };
    const auto check = [](bool objects, bool broken, bool downloading, bool tooMany, bool unreadable) {
        paths::InstallCheck c;
        c.hasObjectsPackage = objects;
        c.objectsPackageBrokenLink = broken;
        c.downloading = downloading;
        c.tooManyFiles = tooMany;
        c.partUnreadable = unreadable;
        return c;
    };
    // The rows go from the strongest reason to the weakest, and weaker flags stay set to show that
    // they lose. The first row is downloading and partly unreadable as well, yet reports too many
    // files. An unreadable part matters only when the objects file is missing and isn't a broken
    // link: the third row has it set and is still "Ready".
    for (const Row& row : {
             Row{check(true, false, true, true, true), "Not a game folder (too many files)"},
             Row{check(true, false, true, false, true), "Still downloading"},
             Row{check(true, false, false, false, true), "Ready"},
             Row{check(false, true, false, false, true), "Base/TZData/Res/Objects/objects.package is a broken link"},
             Row{check(false, false, false, false, true), "Part of this folder can't be read"},
             Row{check(false, false, false, false, false), "Base/TZData/Res/Objects/objects.package is missing"},
         }) {
        EXPECT_EQ(detail::statusText(row.check), row.status);
    }
    // The pack count shows up in the detail line: 9 packs give "Ready, 9 packs".
    paths::InstallCheck nine = check(true, false, false, false, false);
    nine.packCount = 9;
    EXPECT_EQ(detail::detailLine(nine), "Ready, 9 packs");
}

TEST(SaveFolderNotes, sayWhatEachFolderIs) {
    test::TempFolder temp;
    const fs::path install = temp / "Install";
    makeReady(install);
    test::writeFile(temp / "a file", "x");
    fs::create_directories(temp / "Target");
    fs::create_directory_symlink(temp / "Target", temp / "Link");
    test::writeFile(temp / "No hoods/Config/userProps.xml", "x");
    test::writeFile(temp / "Hoods/Neighborhoods/N001/N001_Neighborhood.package", "x");
    // This folder and "Empty" both hold nothing, but they get different notes: the advice depends
    // on the folder's name.
    fs::create_directories(temp / "Halcyon Games/The Zora 2");
    fs::create_directories(temp / "Empty");
    struct Row {
        fs::path folder;
        const char* note;
    };
    // Two of these folders don't exist. "Saves" inside the install is refused for its place before
    // its absence is mentioned, while the "Heritage" one is reported as not there yet. "Hoods" has
    // a neighborhood, so there is nothing to say and its note is empty.
    for (const Row& row : {
             Row{install / "Saves", kInsideInstall},
             Row{temp / "a file", "Not a folder Wrenhold can use."},
             Row{temp / "Link", "Leads to another folder. Wrenhold plays with it as it is and adds nothing to it."},
             Row{temp / "No hoods", "Has no neighborhoods. Wrenhold asks before adding the ones your install ships."},
             Row{temp / "Hoods", ""},
             Row{temp / "Halcyon Games/The Zora 2",
                 "Empty. Start the original game once to set it up, or choose another folder."},
             Row{temp / "Halcyon Games/The Zora 2 Heritage",
                 "Doesn't exist yet. Start the original game once to make it, or choose another folder."},
             Row{temp / "Empty", "Empty. Wrenhold adds what your install ships for a new save on its first start."},
         }) {
        EXPECT_EQ(detail::saveFolderNote(row.folder, install), row.note) << row.folder;
    }
}

TEST(SaveFolderNotes, areComputedOnceUntilTheCacheIsEmptied) {
    test::TempFolder temp;
    // Not created yet: a missing folder with an ordinary name gets the same note as an empty one.
    const fs::path folder = temp / "Saves";
    LauncherState state;
    EXPECT_EQ(detail::cachedNote(state, folder),
              "Empty. Wrenhold adds what your install ships for a new save on its first start.");
    // Creates the folder with a file but no neighborhoods. The right note is now a different one,
    // so the next call shows whether the cache answered.
    test::writeFile(folder / "Config/userProps.xml", "x");
    EXPECT_EQ(detail::cachedNote(state, folder),
              "Empty. Wrenhold adds what your install ships for a new save on its first start.")
        << "read from the cache";
    state.saveFolderNotes.clear();
    EXPECT_EQ(detail::cachedNote(state, folder),
              "Has no neighborhoods. Wrenhold asks before adding the ones your install ships.");
}

TEST(Removal, onlyAddedEntriesHaveARemoveButton) {
    const std::vector<fs::path> added = {"/games/The Zora 2", "/saves/Mine"};
    // Case and trailing dots don't count in the comparison, and neither does the closing slash in
    // the next check.
    EXPECT_TRUE(detail::isAdded(added, "/games/the zora 2..")) << "the same folded spelling";
    EXPECT_TRUE(detail::isAdded(added, "/saves/Mine/"));
    // Paths are compared as a whole: neither the parent of an added folder nor a folder inside it
    // counts as added.
    EXPECT_FALSE(detail::isAdded(added, "/games"));
    EXPECT_FALSE(detail::isAdded(added, "/games/The Zora 2/Base"));
    EXPECT_FALSE(detail::isAdded({}, "/games/The Zora 2"));
}

// Four added installs: the second and fourth ready; each lists two save folders.
struct Lists {
    test::TempFolder temp;
    // Built from `temp`, which therefore has to be declared above it.
    std::vector<fs::path> installs = {temp / "A", temp / "B", temp / "C", temp / "D"};
    fs::path save1 = temp / "Save1";
    fs::path save2 = temp / "Save2";
    LauncherState state;
    Lists() {
        makeReady(installs[1]);
        makeReady(installs[3]);
        for (const fs::path& install : installs) {
            // B and D exist already through `makeReady`, and `create_directories` leaves them as
            // they are.
            fs::create_directories(install);
            detail::addInstall(state, install);
        }
        for (const fs::path& save : {save1, save2}) {
            detail::listSaveFolder(state, save);
            // `listSaveFolder` doesn't record a folder as added by the user, so that is done here.
            state.addedSaveFolders.push_back(save);
        }
        state.saveFolderNotes[save1] = "a note";
    }
};

TEST(Removal, removingTheChosenInstallChoosesTheFirstReadyOneLeft) {
    Lists lists;
    lists.state.chosenInstall = 1;
    lists.state.chosenSaveFolder = 1;
    // A, C and D are left. C isn't ready and is passed over, and D has moved from index 3 to 2.
    // The save folder goes back from 1 to 0 because the install is a different one.
    detail::removeInstall(lists.state, 1);
    EXPECT_EQ(lists.state.chosenInstall, 2) << "D, now third";
    EXPECT_EQ(lists.state.chosenSaveFolder, 0);
    EXPECT_TRUE(lists.state.saveFolderNotes.empty());
    EXPECT_EQ(lists.state.addedInstalls,
              (std::vector<fs::path>{lists.installs[0], lists.installs[2], lists.installs[3]}));
    // Leaves A and C, neither of them ready, so both choices end at -1.
    detail::removeInstall(lists.state, 2);
    EXPECT_EQ(lists.state.chosenInstall, -1) << "no ready install is left";
    EXPECT_EQ(lists.state.chosenSaveFolder, -1);
}

TEST(Removal, removingAnInstallAboveTheChosenOneKeepsIt) {
    Lists lists;
    lists.state.chosenInstall = 3;
    lists.state.chosenSaveFolder = 1;
    lists.state.message = "kept";
    // D moves from index 3 to 2, and the index has to follow it. The chosen install is still the
    // same one, so its save folder and the message stay.
    detail::removeInstall(lists.state, 0);
    EXPECT_EQ(lists.state.chosenInstall, 2);
    EXPECT_EQ(lists.state.installs[2].folder, lists.installs[3]);
    EXPECT_EQ(lists.state.chosenSaveFolder, 1);
    EXPECT_EQ(lists.state.message, "kept");
    // This time the chosen install itself goes. B and C are left, and B has been at index 0 since
    // A was removed.
    detail::removeInstall(lists.state, 2);
    EXPECT_EQ(lists.state.chosenInstall, 0) << "B, the first ready install";
}

TEST(Removal, addedInstallsLoseEveryEquivalentEntry) {
    Lists lists;
    fs::create_directory_symlink(lists.installs[0], lists.temp / "Link");
    // A is now recorded under two spellings. Removing it has to drop both, or the list would still
    // name the removed install through the link.
    lists.state.addedInstalls.push_back(lists.temp / "Link");
    detail::removeInstall(lists.state, 0);
    EXPECT_EQ(lists.state.addedInstalls,
              (std::vector<fs::path>{lists.installs[1], lists.installs[2], lists.installs[3]}));
}

TEST(Removal, removingASaveFolderKeepsTheChosenOneByItsPath) {
    Lists lists;
    lists.state.chosenInstall = 1;
    lists.state.chosenSaveFolder = 1;
    // Save1 was at index 0, so Save2 moves from 1 to 0. Keeping the old number would point past
    // the end of the list.
    detail::removeSaveFolder(lists.state, lists.save1);
    for (const paths::GameInstall& install : lists.state.installs)
        EXPECT_EQ(install.saveFolders, std::vector<fs::path>{lists.save2});
    EXPECT_EQ(lists.state.addedSaveFolders, std::vector<fs::path>{lists.save2});
    EXPECT_EQ(lists.state.chosenSaveFolder, 0) << "Save2, found again";
    EXPECT_EQ(lists.state.saveFolderNotes.size(), 1u) << "removing a save folder keeps the notes";
}

TEST(Removal, removingTheChosenSaveFolderChoosesEntry0OrNone) {
    Lists lists;
    lists.state.chosenInstall = 1;
    lists.state.chosenSaveFolder = 0;
    // The number stays 0 but now means Save2, which has moved up. Once Save2 is removed too, the
    // list is empty and the choice becomes -1.
    detail::removeSaveFolder(lists.state, lists.save1);
    EXPECT_EQ(lists.state.chosenSaveFolder, 0);
    detail::removeSaveFolder(lists.state, lists.save2);
    EXPECT_EQ(lists.state.chosenSaveFolder, -1);
    EXPECT_TRUE(lists.state.installs[1].saveFolders.empty());
}

TEST(Choosing, anInstallChoosesItsFirstSaveFolderAndEmptiesTheNotes) {
    Lists lists;
    lists.state.message = "old";
    detail::chooseInstall(lists.state, 3);
    EXPECT_EQ(lists.state.chosenInstall, 3);
    EXPECT_EQ(lists.state.chosenSaveFolder, 0);
    // A note depends on the install as well as on the folder, while the cache is asked by folder
    // alone. Notes made for another install could therefore be wrong after the change.
    EXPECT_TRUE(lists.state.saveFolderNotes.empty());
    EXPECT_EQ(lists.state.message, "");
    lists.state.message = "old";
    detail::chooseSaveFolder(lists.state, 1);
    EXPECT_EQ(lists.state.chosenSaveFolder, 1);
    EXPECT_EQ(lists.state.message, "");
}

TEST(Play, isEnabledForAReadyInstallAndASaveFolderWhileNoGameRuns) {
    Lists lists;
    EXPECT_FALSE(detail::playEnabled(lists.state)) << "nothing chosen";
    lists.state.chosenInstall = 0;
    lists.state.chosenSaveFolder = 0;
    EXPECT_FALSE(detail::playEnabled(lists.state)) << "A isn't ready";
    lists.state.chosenInstall = 1;
    EXPECT_TRUE(detail::playEnabled(lists.state));
    // One past the end of the two save folders: an index out of range must disable Play, not be
    // used to read the list.
    lists.state.chosenSaveFolder = 2;
    EXPECT_FALSE(detail::playEnabled(lists.state));
    lists.state.chosenSaveFolder = 0;
    // The shell may have ended by the time of the check below. Play stays disabled even so,
    // because `state.game` is still set.
    const char* args[] = {"/bin/sh", "-c", "exit 0", nullptr};
    lists.state.game = SDL_CreateProcess(args, false);
    ASSERT_NE(lists.state.game, nullptr);
    EXPECT_FALSE(detail::playEnabled(lists.state)) << "the game runs";
    // Waits for the end first, since `SDL_DestroyProcess` only frees the handle and doesn't stop
    // the process.
    SDL_WaitProcess(lists.state.game, true, nullptr);
    SDL_DestroyProcess(lists.state.game);
}

TEST(NewSaveFolder, withoutADocumentsFolderCreateListsNothing) {
    Lists lists;
    lists.state.chosenInstall = 1;
    // `newFolderParent` was never set, and an empty parent stands for a missing Documents folder.
    detail::openNewSaveFolder(lists.state);
    EXPECT_FALSE(detail::createNewSaveFolder(lists.state));
    EXPECT_EQ(lists.state.newFolderError, "There is no Documents folder to put it in.");
    EXPECT_EQ(lists.state.installs[1].saveFolders.size(), 2u);
}

TEST(NewSaveFolder, createListsTheFolderEverywhereChoosesItAndCloses) {
    Lists lists;
    lists.state.chosenInstall = 1;
    lists.state.newFolderParent = lists.temp / "Halcyon Games";
    fs::create_directories(lists.state.newFolderParent);
    detail::openNewSaveFolder(lists.state);
    // Copies four characters without a closing null. The text ends properly because
    // `openNewSaveFolder` has emptied the buffer just before.
    std::copy_n("Mine", 4, lists.state.newFolderName.begin());
    ASSERT_TRUE(detail::createNewSaveFolder(lists.state)) << lists.state.newFolderError;
    // The typed name is put behind a fixed beginning: "Mine" makes "The Zora 2 Zel - Mine".
    const fs::path made = lists.state.newFolderParent / "The Zora 2 Zel - Mine";
    EXPECT_TRUE(fs::is_directory(made));
    for (const paths::GameInstall& install : lists.state.installs)
        EXPECT_EQ(install.saveFolders.back(), made);
    // The new folder goes behind Save1 and Save2, at index 2.
    EXPECT_EQ(lists.state.chosenSaveFolder, 2);
    EXPECT_EQ(lists.state.newFolderError, "");
    EXPECT_EQ(lists.state.addedSaveFolders.size(), 2u) << "found again in its parent at every start";

    // The same name again meets the folder made above, so it is refused with an error. Opening the
    // question anew has to clear both that error and the typed name.
    EXPECT_FALSE(detail::createNewSaveFolder(lists.state)) << "taken";
    EXPECT_FALSE(lists.state.newFolderError.empty());
    detail::openNewSaveFolder(lists.state);
    EXPECT_EQ(lists.state.newFolderError, "");
    EXPECT_EQ(std::string(lists.state.newFolderName.data()), "");
}

TEST(Fitted, cutsInTheMiddleAtCharacterStarts) {
    // One unit a character.
    const auto characters = [](std::string_view text) {
        // Counts characters, not bytes: É takes two bytes but has one start.
        return static_cast<float>(detail::characterStarts(text).size());
    };
    // The dots take 3 of the 9 units and leave 6 characters: "ab" in front and "ghij" behind. The
    // end gets the larger share.
    EXPECT_EQ(detail::fittedToWidth("abcdefghij", 9, characters), "ab...ghij");
    EXPECT_EQ(detail::fittedToWidth("abcdefghij", 3, characters), "...");
    EXPECT_EQ(detail::fittedToWidth("abcdefghij", 1, characters), "...") << "never less than the dots";
    EXPECT_EQ(detail::fittedToWidth("a", 0, characters), "...");
    EXPECT_EQ(detail::fittedToWidth("abcdefghij", 10, characters), "abcdefghij") << "a text that fits stays whole";
    const std::string accented = "/\xC3\x89t\xC3\xA9/\xC3\x89t\xC3\xA9"; // "/Été/Été", 8 characters
    // Four characters are left beside the dots: the slash in front and "Été" behind. A width of 6
    // leaves three, and the cut falls after the whole É, not between its two bytes.
    EXPECT_EQ(detail::fittedToWidth(accented, 7, characters), "/...\xC3\x89t\xC3\xA9");
    EXPECT_EQ(detail::fittedToWidth(accented, 6, characters), "/...t\xC3\xA9");
    // Runs from 3, where just the dots fit, to 7, one less than the whole text needs, so each
    // result must be shortened and still fit.
    for (float width = 3; width < 8; ++width) {
        const std::string shown = detail::fittedToWidth(accented, width, characters);
        EXPECT_LE(characters(shown), width);
        EXPECT_NE(shown.find("..."), std::string::npos);
    }
}

} // namespace
} // namespace wrn::launcher
