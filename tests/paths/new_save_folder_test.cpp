/*
 * Checks how makeNewSaveFolder names, creates or refuses a save folder, and which folders
 * zelSaveFolders lists. The main test is a table: each case prepares the parent folder in a
 * temporary place of its own, makes one call, then compares the returned path, the refusal text
 * and the names left on disk. In those cases either the path or the refusal is filled and the
 * other is empty. The other tests cover a parent that is missing or can't be made, numbers that
 * have run out, and the limit on listed entries.
 */
#include "paths/new_save_folder.h"

#include "support/memory_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

// The space at the end belongs to the prefix, so an empty name gives "The Zora 2 Zel - 1".
const std::string kPrefix = "The Zora 2 Zel - ";
const std::string kBadName = "A folder name can't use < > : \" / \\ | ? *, can't end with a dot, and has to be short.";
const std::string kTaken = "A save folder with that name already exists.";

// A folder that can't be opened sets the error code and gives an iterator already at its end, so a
// parent that was never made reads as an empty list. Directory order is unspecified, hence the
// sort; expected lists have to be written in byte order.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

using BeforeCall = std::function<void(const fs::path& eaGames)>;

BeforeCall folderNamed(std::string name) {
    // The name is captured by value because the returned function runs long after the parameter is
    // gone.
    return [name](const fs::path& eaGames) { fs::create_directories(eaGames / name); };
}
BeforeCall fileNamed(std::string name) {
    return [name](const fs::path& eaGames) { test::writeFile(eaGames / name, "x"); };
}
// The link's target is never created, so a check that follows links reports nothing there although
// the name is in use. The parent folder is made first because a link can't be created in a folder
// that is missing.
BeforeCall brokenLinkNamed(std::string name) {
    return [name](const fs::path& eaGames) {
        fs::create_directories(eaGames);
        fs::create_symlink(eaGames / "missing", eaGames / name);
    };
}

TEST(MakeNewSaveFolder, makesTheNamedOrNextNumberedFolderOrSaysWhyNot) {
    struct Case {
        const char* name;
        // Prepares the parent folder; when left empty, the parent doesn't exist at the time of the
        // call.
        BeforeCall before;
        std::string typed;
        std::string made;    // the folder's name, or empty
        std::string refusal; // or empty
        std::vector<std::string> after;
    };
    // The limit counts the typed bytes without the prefix: 64 pass, though the whole folder name
    // is then 17 + 64 = 81 bytes, and 65 are refused.
    const std::string long64(64, 'n');
    // Spaces around the name are trimmed before it is checked, so "Mine. " becomes "Mine." and is
    // refused for its dot. Names already present are compared without regard to ASCII case or a
    // trailing dot: "the zora 2 zel - mine." blocks "Mine" even on a disk that would accept both.
    // A file or a broken link takes a name just as a folder does.
    const Case cases[] = {
        {"an empty name", {}, "", kPrefix + "1", "", {kPrefix + "1"}},
        {"a name of spaces", {}, "   ", kPrefix + "1", "", {kPrefix + "1"}},
        {"the first number taken by a folder",
         folderNamed(kPrefix + "1"),
         "",
         kPrefix + "2",
         "",
         {kPrefix + "1", kPrefix + "2"}},
        {"the first number taken by a file",
         fileNamed(kPrefix + "1"),
         "",
         kPrefix + "2",
         "",
         {kPrefix + "1", kPrefix + "2"}},
        {"the first number taken by a broken link",
         brokenLinkNamed(kPrefix + "1"),
         "",
         kPrefix + "2",
         "",
         {kPrefix + "1", kPrefix + "2"}},
        {"a name with spaces around it", {}, "  Mine  ", kPrefix + "Mine", "", {kPrefix + "Mine"}},
        {"a name of 64 bytes", {}, long64, kPrefix + long64, "", {kPrefix + long64}},
        {"a name of 65 bytes", {}, long64 + "n", "", kBadName, {}},
        {"a name ending with a dot", {}, "Mine.", "", kBadName, {}},
        {"a name ending with a dot once trimmed", {}, "Mine. ", "", kBadName, {}},
        {"a tab", {}, "Mi\tne", "", kBadName, {}},
        {"a slash", {}, "Mi/ne", "", kBadName, {}},
        {"a question mark", {}, "Mine?", "", kBadName, {}},
        {"a backslash", {}, "Mi\\ne", "", kBadName, {}},
        {"accented letters", {}, "Café", kPrefix + "Café", "", {kPrefix + "Café"}},
        {"a work name",
         {},
         "Mine.wrenhold-lock",
         "",
         "That name ends like the folders Wrenhold makes for itself "
         "while it works.",
         {}},
        {"the same name", folderNamed(kPrefix + "Mine"), "Mine", "", kTaken, {kPrefix + "Mine"}},
        {"a broken link of the same name", brokenLinkNamed(kPrefix + "Mine"), "Mine", "", kTaken, {kPrefix + "Mine"}},
        {"a folder named in other letter case",
         folderNamed("the zora 2 zel - MINE"),
         "Mine",
         "",
         kTaken,
         {"the zora 2 zel - MINE"}},
        {"a file named in other letter case",
         fileNamed("THE ZORA 2 ZEL - mine"),
         "Mine",
         "",
         kTaken,
         {"THE ZORA 2 ZEL - mine"}},
        {"a link named in other letter case with a trailing dot",
         brokenLinkNamed("the zora 2 zel - mine."),
         "Mine",
         "",
         kTaken,
         {"the zora 2 zel - mine."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder temp;
        // Neither level exists yet, so a case without preparation also shows that the missing
        // parents are made along with the save folder.
        const fs::path eaGames = temp / "Documents/Halcyon Games";
        if (c.before) c.before(eaGames);
        NewSaveFolder made = makeNewSaveFolder(eaGames, c.typed);
        EXPECT_EQ(made.folder, c.made.empty() ? fs::path() : eaGames / c.made);
        EXPECT_EQ(made.refusal, c.refusal);
        // Comparing the full listing also catches a leftover work folder, or a folder made despite
        // a refusal.
        EXPECT_EQ(namesIn(eaGames), c.after);
        if (!c.made.empty()) {
            EXPECT_TRUE(fs::is_directory(made.folder));
        }
    }
}

TEST(MakeNewSaveFolder, refusesWithoutAFolderToMakeItIn) {
    test::TempFolder temp;
    NewSaveFolder none = makeNewSaveFolder({}, "Mine");
    EXPECT_TRUE(none.folder.empty());
    EXPECT_EQ(none.refusal, "There is no Documents folder to put it in.");
    EXPECT_TRUE(fs::is_empty(temp.path()));

    test::writeFile(temp / "file", "x");
    // A regular file stands where a parent folder would be needed, so creating the folder fails,
    // and the system's own message for that error ends the refusal.
    NewSaveFolder underFile = makeNewSaveFolder(temp / "file/Halcyon Games", "Mine");
    EXPECT_TRUE(underFile.folder.empty());
    EXPECT_EQ(underFile.refusal,
              "The Halcyon Games folder can't be made: " + std::make_error_code(std::errc::not_a_directory).message());
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"file"});
}

TEST(MakeNewSaveFolder, refusesWhenEveryNumberIsTaken) {
    test::MemoryFolder temp;
    const fs::path eaGames = temp / "Halcyon Games";
    fs::create_directories(eaGames);
    // Takes the numbers from 1 up to and including the maximum, so no number is left for an empty
    // name.
    for (int number = 1; number <= kMaxSaveFolderNumber; ++number)
        ASSERT_EQ(::mkdir((eaGames / (kPrefix + std::to_string(number))).c_str(), 0755), 0);
    NewSaveFolder none = makeNewSaveFolder(eaGames, "");
    EXPECT_TRUE(none.folder.empty());
    EXPECT_EQ(none.refusal, "There are already too many numbered save folders.");
    // The count is unchanged, so the refused call didn't go on to make a folder past the maximum.
    EXPECT_EQ(namesIn(eaGames).size(), std::size_t(kMaxSaveFolderNumber));
}

TEST(ZelSaveFolders, listsTheRealPrefixedFoldersSorted) {
    test::TempFolder temp;
    const fs::path eaGames = temp / "Halcyon Games";
    // The prefix is matched in any letter case, and "The Zora 2 Zel -" counts even without the
    // prefix's last space. "The Zora 2" is too short to match, and the name ending in
    // .wrenhold-old is left out although its start fits.
    for (const char* folder : {"The Zora 2 Zel - A", "the zora 2 zel - b", "The Zora 2 Zel -", "The Zora 2",
                               "The Zora 2 Zel - X.wrenhold-old", "Elsewhere"})
        fs::create_directories(eaGames / folder);
    // Both of these names carry the prefix, but one is a file and the other a link; the link is
    // left out even though it leads to a real folder.
    test::writeFile(eaGames / "The Zora 2 Zel - File", "x");
    fs::create_directory_symlink(eaGames / "Elsewhere", eaGames / "The Zora 2 Zel - Link");
    EXPECT_EQ(zelSaveFolders(eaGames),
              (std::vector<fs::path>{eaGames / "The Zora 2 Zel -", eaGames / "The Zora 2 Zel - A",
                                     eaGames / "the zora 2 zel - b"}));
}

TEST(ZelSaveFolders, looksAtABoundedNumberOfEntries) {
    test::MemoryFolder temp;
    const fs::path eaGames = temp / "Halcyon Games";
    fs::create_directories(eaGames);
    // Starting at 0 with the maximum included makes one folder more than the limit, and all of
    // them would qualify.
    for (std::size_t number = 0; number <= kMaxListedEntries; ++number)
        ASSERT_EQ(::mkdir((eaGames / (kPrefix + std::to_string(number))).c_str(), 0755), 0);
    // Just the count is checked, since directory order decides which folder is left out.
    EXPECT_EQ(zelSaveFolders(eaGames).size(), kMaxListedEntries);
}

TEST(ZelSaveFolders, isEmptyWithoutAFolderToList) {
    test::TempFolder temp;
    test::writeFile(temp / "file", "x");
    // An empty path, a missing folder and a regular file must each give an empty list instead of
    // an exception.
    for (const fs::path& eaGames : {fs::path(), temp / "missing", temp / "file"})
        EXPECT_TRUE(zelSaveFolders(eaGames).empty()) << eaGames;
}

} // namespace
} // namespace wrn::paths
