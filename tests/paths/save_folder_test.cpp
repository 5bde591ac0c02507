/*
 * Pins down the rules for choosing a save folder: how a path is normalised, what already lies
 * there, and which places are refused. Most tests build a small tree in a temporary folder and run
 * a table of paths through one function. Two ideas recur: names are compared in a folded form, and
 * links are followed, so another spelling of a forbidden place is still recognised.
 * saveFolderRefusal() is tested against the system folder, install and work name rules together,
 * and gives null for a folder that may be used.
 */
#include "paths/save_folder.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

TEST(SaveFolderPath, makesAbsoluteNormalPathsWithoutTrailingSeparator) {
    const fs::path here = fs::current_path();
    // The \".\" goes, \"a\" and \"..\" cancel out and the last separator is dropped, which leaves
    // saves/b under the current folder.
    EXPECT_EQ(saveFolderPath("saves/./a/../b/"), here / "saves" / "b");
    EXPECT_EQ(saveFolderPath("/x/y/"), fs::path("/x/y"));
    EXPECT_EQ(saveFolderPath("/x//y/.."), fs::path("/x"));
    EXPECT_EQ(saveFolderPath(""), here);
    // The root has no folder name of its own, so it becomes an empty path. \"/x/..\" normalises to
    // the root and ends the same way.
    EXPECT_EQ(saveFolderPath("/"), fs::path());
    EXPECT_EQ(saveFolderPath("/x/.."), fs::path());
}

TEST(IsWithin, judgesSpellingThenCanonicalForms) {
    test::TempFolder temp;
    fs::create_directories(temp / "Outer" / "Inner");
    fs::create_directories(temp / "Beside");
    fs::create_directory_symlink(temp / "Outer" / "Inner", temp / "Beside" / "Link");

    EXPECT_TRUE(isWithin(temp / "Outer", temp / "Outer"));
    // Case and a final dot don't count in the spelling, so \"OUTER.\" matches Outer even where the
    // file system would tell them apart.
    EXPECT_TRUE(isWithin(temp / "Outer" / "Inner", temp / "OUTER."));
    // By spelling this path is under Beside. Only resolving Link shows that it leads to
    // Outer/Inner/Deeper, and that works although Deeper doesn't exist.
    EXPECT_TRUE(isWithin(temp / "Beside" / "Link" / "Deeper", temp / "Outer"));
    EXPECT_FALSE(isWithin(temp / "Outer", temp / "Outer" / "Inner"));
    EXPECT_FALSE(isWithin(temp / "Beside", temp / "Outer"));
    EXPECT_FALSE(isWithin("/", temp / "Outer"));
    // The root as the outer folder gives false, although every absolute path lies below it.
    // Callers can't use isWithin() to ask about the root.
    EXPECT_FALSE(isWithin(temp / "Outer", "/"));
}

TEST(InspectSaveFolder, tellsWhatThePathHolds) {
    test::TempFolder temp;
    fs::create_directories(temp / "Empty");
    test::writeFile(temp / "Filled" / "file", "x");
    test::writeFile(temp / "file", "x");
    fs::create_directory_symlink(temp / "Empty", temp / "LinkToEmpty");
    fs::create_directory_symlink(temp / "Filled", temp / "LinkToFilled");
    fs::create_symlink(temp / "file", temp / "LinkToFile");
    fs::create_symlink(temp / "nowhere", temp / "Broken");

    struct Case {
        const char* name;
        SaveFolderKind kind;
    };
    // A link to a folder is reported as Link whether its target is empty or filled. A link to a
    // file, or to nothing, is Unusable, just like a plain file.
    const Case cases[] = {
        {"Missing", SaveFolderKind::MissingOrEmpty}, {"Empty", SaveFolderKind::MissingOrEmpty},
        {"Filled", SaveFolderKind::Filled},          {"LinkToEmpty", SaveFolderKind::Link},
        {"LinkToFilled", SaveFolderKind::Link},      {"file", SaveFolderKind::Unusable},
        {"LinkToFile", SaveFolderKind::Unusable},    {"Broken", SaveFolderKind::Unusable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inspectSaveFolder(temp / c.name), c.kind) << c.name;
}

TEST(LacksNeighborhoods, onlyForFilledFoldersWithoutUsableNeighborhoods) {
    test::TempFolder temp;
    test::writeFile(temp / "NoEntry" / "Options", "x");
    test::writeFile(temp / "EmptyEntry" / "Options", "x");
    fs::create_directories(temp / "EmptyEntry" / "Neighborhoods");
    test::writeFile(temp / "FullEntry" / "Neighborhoods" / "N001" / "N001_Neighborhood.package", "x");
    test::writeFile(temp / "FileEntry" / "Neighborhoods", "x");
    test::writeFile(temp / "LinkEntry" / "Options", "x");
    fs::create_directories(temp / "Elsewhere");
    fs::create_directory_symlink(temp / "Elsewhere", temp / "LinkEntry" / "Neighborhoods");
    fs::create_directories(temp / "EmptyFolder");
    fs::create_directory_symlink(temp / "NoEntry", temp / "LinkedSave");

    struct Case {
        const char* name;
        bool lacks;
    };
    // Only a real, filled folder whose Neighborhoods is absent or an empty folder gives true. A
    // file or a link in that place gives false, even though the link here leads to an empty
    // folder. So do a save folder that is itself a link, and one that is empty or missing.
    const Case cases[] = {
        {"NoEntry", true},    {"EmptyEntry", true},   {"FullEntry", false},  {"FileEntry", false},
        {"LinkEntry", false}, {"EmptyFolder", false}, {"LinkedSave", false}, {"Missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lacksNeighborhoods(temp / c.name), c.lacks) << c.name;
}

TEST(IsSystemFolder, byFoldedSpellingAndThroughLinks) {
    for (const char* folder : {"/Library/Saves", "/usr", "/USR/local", "/etc", "/proc/self", "/sbin/x", "/System"})
        EXPECT_TRUE(isSystemFolder(folder)) << folder;
    // Whole names are compared, not leading letters: /usrx starts like /usr but is a different
    // folder.
    for (const char* folder : {"/home/player/Saves", "/usrx", "/libraries", "/tmp/Saves"})
        EXPECT_FALSE(isSystemFolder(folder)) << folder;

    test::TempFolder temp;
    fs::create_directory_symlink("/etc", temp / "Settings");
    EXPECT_TRUE(isSystemFolder(temp / "Settings" / "Saves"));
    EXPECT_FALSE(isSystemFolder(temp / "Saves"));
}

TEST(IsOriginalGamesFolder, folderNamedForTheGameInsideThePublishersFolder) {
    test::TempFolder temp;
    fs::create_directories(temp / "Halcyon Games" / "The Zora 2");
    fs::create_directory_symlink(temp / "Halcyon Games" / "The Zora 2", temp / "Saves");

    struct Case {
        fs::path folder;
        bool original;
    };
    // Both the folder's name and its parent's must match, so the right name under Games fails. An
    // edition's extra words are accepted, but \"Zel - Mine\" after the name is not, and the
    // non-ASCII bytes after \"Zora\" don't prevent a match. Saves matches through its link, and
    // the root counts as original too.
    const Case cases[] = {
        {temp / "Halcyon Games" / "The Zora 2", true},
        {temp / "HALCYON GAMES." / "THE ZORA 2 GRAND COLLECTION", true},
        {temp / "halcyon games" / "The Zora\xE2\x84\xA2 2 Grand Collection", true},
        {temp / "Halcyon Games" / "The Zora 2 Heritage", true},
        {temp / "Halcyon Games" / "The Zora 2 Zel - Mine", false},
        {temp / "Halcyon Games" / "Other", false},
        {temp / "Games" / "The Zora 2", false},
        {temp / "Saves", true},
        {"/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOriginalGamesFolder(c.folder), c.original) << c.folder;
}

TEST(IsWorkName, matchesEverySuffixInFoldedForm) {
    // Folding removes the dot and space at the end of \"Saves.WRENHOLD-LOCK. \" as well as the
    // capitals.
    for (const char* name :
         {"Mine.wrenhold-setup", "x.wrenhold-neighborhoods", "Saves.WRENHOLD-LOCK. ", "a.wrenhold-mark",
          "Saves.wrenhold-journal", "Lot.package.wrenhold-new", "Mine.wrenhold-old"})
        EXPECT_TRUE(isWorkName(name)) << name;
    // The suffix must end the name and include its leading dot: \"older\" and \"lockx\" run on
    // past it, and \"wrenhold-old\" has no dot.
    for (const char* name : {"Mine.wrenhold-older", "Mine", "wrenhold-old", "Mine.wrenhold-lockx"})
        EXPECT_FALSE(isWorkName(name)) << name;
}

TEST(SaveFolderRefusal, givesTheFirstReasonThatApplies) {
    test::TempFolder temp;
    const fs::path install = temp / "Install";
    fs::create_directories(install / "TZData");

    struct Case {
        fs::path folder;
        fs::path install;
        const char* refusal;
    };
    // The install rule works in both directions: a folder inside the install is refused, and so is
    // temp.path(), which holds it. The last case gives the same temp.path() with an empty install
    // path, and then there is nothing to be kept apart from.
    const Case cases[] = {
        {"/", install, "The path doesn't name a folder."},
        {"/usr/local/Saves", install, "It is a system folder, and Wrenhold never keeps saves in one."},
        {install, install, "It is inside the game's install, or holds it. Saves are kept apart from the install."},
        {install / "TZData" / "Saves", install,
         "It is inside the game's install, or holds it. Saves are kept apart from the install."},
        {temp.path(), install, "It is inside the game's install, or holds it. Saves are kept apart from the install."},
        {temp / "Mine.wrenhold-old", install,
         "Its name ends like the folders Wrenhold makes for itself while it works."},
        {temp / "Mine.wrenhold-older", install, nullptr},
        {temp / "Beside", install, nullptr},
        {temp.path(), fs::path(), nullptr},
    };
    for (const Case& c : cases) {
        const char* refusal = saveFolderRefusal(c.folder, c.install);
        if (c.refusal)
            EXPECT_STREQ(refusal, c.refusal) << c.folder;
        else
            EXPECT_EQ(refusal, nullptr) << c.folder << ": " << refusal;
    }
}

TEST(OriginalSaveFolderNames, areTheGamesTwoNames) {
    // Vectors compare element by element, so the order of the two names is fixed as well.
    EXPECT_EQ(originalSaveFolderNames(), (std::vector<fs::path>{"The Zora 2", "The Zora 2 Heritage"}));
}

} // namespace
} // namespace wrn::paths
