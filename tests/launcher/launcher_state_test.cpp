/*
 * Checks, without a window, how stored settings become the lists and choices of a LauncherState
 * and how that state is turned back into settings. findInstalls fills a state, addInstall and
 * listSaveFolder extend its lists, and chosenSettings reads the result out again; comparing that
 * with state.saved shows that loading alone leaves nothing to write. A choice is an index, -1 for
 * none, and the save folder's index counts within the chosen install's own list. The folders are
 * real ones on disk, because a link and its target must count as the same folder.
 */
#include "launcher/launcher_detail.h"
#include "launcher/launcher_ui.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wrn::launcher {
namespace {

namespace fs = std::filesystem;
using settings::LauncherSettings;

// Installs and save folders below one temporary folder: two ready installs, one without its objects package, a link
// to the first, and two save folders.
struct Folders {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // paths below are built from it.
    test::TempFolder temp;
    fs::path ready1 = temp / "Install1";
    fs::path ready2 = temp / "Install2";
    fs::path bare = temp / "Install0";
    fs::path link = temp / "Link to Install1";
    fs::path saveA = temp / "SaveA";
    fs::path saveB = temp / "SaveB";
    fs::path saveLink = temp / "Link to SaveA";

    Folders() {
        // This one file is what makes an install ready. Its content is only a word, so these tests
        // rest on its being there, not on its being a real package.
        for (const fs::path& install : {ready1, ready2})
            test::writeFile(install / "Base/TZData/Res/Objects/objects.package", "package");
        fs::create_directories(bare / "Base/TZData");
        fs::create_directory_symlink(ready1, link);
        fs::create_directories(saveA);
        fs::create_directories(saveB);
        fs::create_directory_symlink(saveA, saveLink);
    }
};

// Keeps the order of the list, so one comparison checks both which installs are there and where
// they stand, which the chosen indexes depend on.
std::vector<fs::path> installFolders(const LauncherState& state) {
    std::vector<fs::path> folders;
    for (const paths::GameInstall& install : state.installs)
        folders.push_back(install.folder);
    return folders;
}

// One case for findInstalls. The settings and the expected list are functions because the table is
// built before a test has made its temporary folders. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct FindRow {
    const char* name;
    std::function<LauncherSettings(const Folders&)> settings;
    std::function<std::vector<fs::path>(const Folders&)> installs;
    std::int32_t chosenInstall;
    std::int32_t chosenSaveFolder;
};

const FindRow kFindRows[] = {
    {"noInstallsChooseNothing", [](const Folders&) { return LauncherSettings{}; },
     [](const Folders&) { return std::vector<fs::path>{}; }, -1, -1},
    {"aLinkAndItsTargetAreOneInstall",
     [](const Folders& f) {
         LauncherSettings s;
         // The link comes second, so the entry kept is the spelling that was added first.
         s.addedInstalls = {f.ready1, f.link};
         return s;
     },
     [](const Folders& f) { return std::vector<fs::path>{f.ready1}; }, 0, -1},
    {"aStoredInstallNotAddedGivesTheFirstReadyOne",
     [](const Folders& f) {
         LauncherSettings s;
         s.addedInstalls = {f.bare, f.ready2, f.ready1};
         // Never created and not added, so the stored choice matches nothing. The search for a
         // ready install passes over `bare` at 0 and stops at `ready2`, giving 1; taking simply
         // the first entry would give 0.
         s.install = f.temp / "Elsewhere";
         return s;
     },
     [](const Folders& f) {
         return std::vector<fs::path>{f.bare, f.ready2, f.ready1};
     },
     1, -1},
    {"aStoredInstallIsChosenReadyOrNot",
     [](const Folders& f) {
         LauncherSettings s;
         s.addedInstalls = {f.ready1, f.bare};
         // `ready1` at 0 would win if readiness counted here; the expected 1 shows that a stored
         // install found in the list is kept even without its objects package.
         s.install = f.bare;
         return s;
     },
     [](const Folders& f) {
         return std::vector<fs::path>{f.ready1, f.bare};
     },
     1, -1},
    {"aStoredInstallIsFoundByAnotherSpelling",
     [](const Folders& f) {
         LauncherSettings s;
         s.addedInstalls = {f.ready2, f.ready1};
         // The link leads to `ready1` at index 1. Both installs are ready, so a failed match would
         // fall back to 0 and be noticed.
         s.install = f.link;
         return s;
     },
     [](const Folders& f) {
         return std::vector<fs::path>{f.ready2, f.ready1};
     },
     1, -1},
    {"aStoredSaveFolderMissingFromTheListGivesEntry0",
     [](const Folders& f) {
         LauncherSettings s;
         s.addedInstalls = {f.ready1};
         s.addedSaveFolders = {f.saveA, f.saveB};
         // Not among the added save folders. Unlike an empty list, which gives -1, a list with
         // entries falls back to its first.
         s.saveFolder = f.temp / "Gone";
         return s;
     },
     [](const Folders& f) { return std::vector<fs::path>{f.ready1}; }, 0, 0},
    {"aStoredSaveFolderIsChosenByAnotherSpelling",
     [](const Folders& f) {
         LauncherSettings s;
         s.addedInstalls = {f.ready1};
         s.addedSaveFolders = {f.saveB, f.saveA};
         // `saveA` is put second on purpose: matching the link to it gives 1, while the fallback
         // for an unknown folder would give 0.
         s.saveFolder = f.saveLink;
         return s;
     },
     [](const Folders& f) { return std::vector<fs::path>{f.ready1}; }, 0, 1},
};

class FindInstalls : public testing::TestWithParam<FindRow> {};

TEST_P(FindInstalls, fillsTheListsAndChoicesFromTheSettings) {
    const Folders folders;
    const FindRow& row = GetParam();
    LauncherState state;
    // The settings and the expected lists must come from the same Folders object, as each one has
    // a temporary folder of its own.
    findInstalls(state, row.settings(folders));
    EXPECT_EQ(installFolders(state), row.installs(folders));
    EXPECT_EQ(state.addedInstalls, row.installs(folders)) << "every install here was added, each once";
    EXPECT_EQ(state.chosenInstall, row.chosenInstall);
    EXPECT_EQ(state.chosenSaveFolder, row.chosenSaveFolder);
    EXPECT_EQ(state.saved, detail::chosenSettings(state)) << "nothing is rewritten at start-up";
}

// Names each case after its row; without the last argument the cases would be numbered, and a
// failure would not say which row it was.
INSTANTIATE_TEST_SUITE_P(Rows, FindInstalls, testing::ValuesIn(kFindRows),
                         [](const testing::TestParamInfo<FindRow>& info) { return std::string(info.param.name); });

TEST(FindInstallsChoices, copiesTheSwitchesAndTheRendererButGl2) {
    // Pairs of the stored renderer and the one the state should hold: "gl2" becomes empty, while
    // "sdlgpu" and an empty value pass unchanged.
    for (const auto& [stored, kept] : {std::pair{"sdlgpu", "sdlgpu"}, {"gl2", ""}, {"", ""}}) {
        LauncherSettings settings;
        settings.renderer = stored;
        settings.backupReminderSeen = true;
        settings.smoothFollow = settings.smoothLotSkirts = settings.softSkinLight = true;
        settings.smoothZora = settings.noGameTips = true;
        LauncherState state;
        findInstalls(state, settings);
        EXPECT_EQ(state.renderer, kept) << stored;
        EXPECT_TRUE(state.backupReminderSeen && state.smoothFollow && state.smoothLotSkirts && state.softSkinLight &&
                    state.smoothZora && state.noGameTips)
            << stored;
        // Holds for gl2 too, because `saved` has the replaced value and not the one read from the
        // settings. If it kept "gl2", the state would seem changed right after loading.
        EXPECT_EQ(state.saved, detail::chosenSettings(state)) << stored;
        EXPECT_EQ(state.saved.renderer, kept) << "a stored gl2 is replaced only at the next change";
    }
    // One by one, so that no switch is copied into another's place.
    LauncherSettings one;
    one.softSkinLight = true;
    LauncherState state;
    findInstalls(state, one);
    EXPECT_FALSE(state.backupReminderSeen || state.smoothFollow || state.smoothLotSkirts || state.smoothZora ||
                 state.noGameTips);
    EXPECT_TRUE(state.softSkinLight);
}

TEST(FindInstallsChoices, keepsSaveFoldersListedWhileThereIsNoInstall) {
    const Folders folders;
    LauncherSettings settings;
    settings.addedSaveFolders = {folders.saveA, folders.saveB};
    settings.saveFolder = folders.saveA;
    LauncherState state;
    findInstalls(state, settings);
    EXPECT_TRUE(state.installs.empty());
    EXPECT_EQ(state.addedSaveFolders, settings.addedSaveFolders) << "remembered, though listed nowhere";
    // The index counts within an install's list, and with no install there is none to count in,
    // even though a stored save folder was given.
    EXPECT_EQ(state.chosenSaveFolder, -1);
    // The folders must come back out here, or the next write of the settings would lose them.
    EXPECT_EQ(detail::chosenSettings(state).addedSaveFolders, settings.addedSaveFolders);
}

TEST(AddInstall, aLaterInstallStartsWithTheFirstInstallsSaveFolders) {
    const Folders folders;
    LauncherState state;
    // The result is the install's index in the list. An install without its objects package is
    // accepted as well.
    EXPECT_EQ(detail::addInstall(state, folders.bare), 0);
    ASSERT_EQ(state.installs.size(), 1u);
    EXPECT_TRUE(state.installs[0].saveFolders.empty()) << "the first install starts with none";
    // Filled by hand after the first add, so that the next add has something to copy.
    state.installs[0].saveFolders = {folders.saveA, folders.saveB};

    EXPECT_EQ(detail::addInstall(state, folders.ready1), 1);
    ASSERT_EQ(state.installs.size(), 2u);
    const paths::GameInstall& added = state.installs[1];
    EXPECT_EQ(added.saveFolders, (std::vector<fs::path>{folders.saveA, folders.saveB}));
    EXPECT_EQ(added.edition, paths::Edition::Generic);
    EXPECT_EQ(added.folder, folders.ready1);
    // A fresh check of the same folder supplies the expected pack count, so the test needs no
    // fixed number.
    const paths::InstallCheck expected = paths::checkInstall(folders.ready1);
    EXPECT_TRUE(added.check.hasObjectsPackage);
    EXPECT_EQ(added.check.packCount, expected.packCount);
    EXPECT_FALSE(state.installs[0].check.hasObjectsPackage) << "the bare install's own check";
    EXPECT_EQ(state.addedInstalls, (std::vector<fs::path>{folders.bare, folders.ready1}));

    // The link gives back the index of `ready1`, and the sizes below show that neither list grew.
    EXPECT_EQ(detail::addInstall(state, folders.link), 1) << "the same folder by another spelling";
    EXPECT_EQ(state.installs.size(), 2u);
    EXPECT_EQ(state.addedInstalls.size(), 2u);
}

TEST(ListSaveFolder, listsTheFolderUnderEveryInstallOnce) {
    const Folders folders;
    LauncherState state;
    EXPECT_EQ(detail::listSaveFolder(state, folders.saveA), -1) << "no installs: listed nowhere";
    EXPECT_TRUE(state.installs.empty());

    detail::addInstall(state, folders.ready1);
    detail::addInstall(state, folders.ready2);
    // Gives the two installs different lists, so that the same folder can end up at different
    // indexes in them.
    state.installs[1].saveFolders = {folders.saveB};
    // Adding installs doesn't choose one, so there is no chosen list for an index to refer to.
    EXPECT_EQ(detail::listSaveFolder(state, folders.saveA), -1) << "no install chosen";
    state.chosenInstall = 1;
    // Index 1 is the place of `saveA` in the chosen list {saveB, saveA}. The link gets no entry of
    // its own under either install.
    EXPECT_EQ(detail::listSaveFolder(state, folders.saveLink), 1) << "listed by its spelling as saveA";
    EXPECT_EQ(state.installs[0].saveFolders, (std::vector<fs::path>{folders.saveA}));
    EXPECT_EQ(state.installs[1].saveFolders, (std::vector<fs::path>{folders.saveB, folders.saveA}));
    // The chosen install has `saveB` at 0 already, while the other install only now gets it, at 1.
    // The result is the index in the chosen one.
    EXPECT_EQ(detail::listSaveFolder(state, folders.saveB), 0) << "already listed in the chosen install";
    EXPECT_EQ(state.installs[0].saveFolders, (std::vector<fs::path>{folders.saveA, folders.saveB}));
    EXPECT_EQ(state.installs[1].saveFolders.size(), 2u);
}

TEST(ChosenSettings, takesTheChosenPairOnlyWhenBothIndexesAreValid) {
    const Folders folders;
    LauncherState state;
    detail::addInstall(state, folders.ready1);
    state.installs[0].saveFolders = {folders.saveA, folders.saveB};
    // Differs from the install's own list of two, so the check on addedSaveFolders would show one
    // list being taken for the other.
    state.addedSaveFolders = {folders.saveB};
    state.renderer = "sdlgpu";
    state.noGameTips = true;
    // With one install and two save folders, only install 0 and save folders 0 and 1 are valid.
    // {0, 2} is one past the end, so the install stays and the save folder is dropped; {1, 0}
    // loses both, since without an install its save folder index means nothing.
    for (const auto& [install, saveFolder, expectInstall, expectSave] : {std::tuple{0, 1, true, true},
                                                                         {0, 2, true, false},
                                                                         {0, -1, true, false},
                                                                         {1, 0, false, false},
                                                                         {-1, 0, false, false}}) {
        state.chosenInstall = install;
        state.chosenSaveFolder = saveFolder;
        const LauncherSettings chosen = detail::chosenSettings(state);
        EXPECT_EQ(chosen.install, expectInstall ? folders.ready1 : fs::path()) << install << " " << saveFolder;
        EXPECT_EQ(chosen.saveFolder, expectSave ? folders.saveB : fs::path()) << install << " " << saveFolder;
        // The added lists, the renderer and the switches don't depend on the choice, so they must
        // come through in every row, the invalid ones included.
        EXPECT_EQ(chosen.addedInstalls, state.addedInstalls);
        EXPECT_EQ(chosen.addedSaveFolders, state.addedSaveFolders);
        EXPECT_EQ(chosen.renderer, "sdlgpu");
        EXPECT_TRUE(chosen.noGameTips);
        EXPECT_FALSE(chosen.smoothFollow);
    }
}

} // namespace
} // namespace wrn::launcher
