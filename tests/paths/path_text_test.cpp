/*
 * Pins down the rules for comparing and converting path text. foldedName gives the form in which
 * names are compared, and spelledWithin applies it element by element without needing the paths on
 * disk. sameFolder is tested on real folders because it also follows links. commonFolder works on
 * spelling, and the last test turns UTF-8 text into a path and back.
 */
#include "paths/path_text.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

TEST(FoldedName, dropsTrailingDotsAndSpacesAndLowersAsciiOnly) {
    struct Case {
        const char* name;
        const char* folded;
    };
    // Dots and spaces are stripped from the end in any mixture, so ". .. " folds to nothing, while
    // the leading space of " Lead" and the dot inside "Mine.Package" stay.
    const Case cases[] = {
        {"The Zora 2. ", "the zora 2"},
        {"Neighborhoods", "neighborhoods"},
        {"The Zora 2. .", "the zora 2"},
        {"...", ""},
        {". .. ", ""},
        {"Mine.Package", "mine.package"},
        {" Lead", " lead"},
        {"\xC3\x89t\xC3\xA9 \xC3\x89", "\xC3\x89t\xC3\xA9 \xC3\x89"}, // the bytes of É and é stay as they are
        {"/Users/A/", "/users/a/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldedName(fs::path(c.name)), c.folded) << c.name;
}

TEST(SpelledWithin, comparesElementsByFoldedName) {
    struct Case {
        const char* inner;
        const char* outer;
        bool within;
    };
    // Elements are compared whole: "Savesx" begins with "Saves" but is a different folder. A slash
    // at the end of the outer path adds no element to match.
    const Case cases[] = {
        {"/Users/a/Saves/x", "/users/A/saves", true}, {"/Users/a/Saves", "/Users/a/Saves/x", false},
        {"/Users/a/Saves", "/Users/a/Saves/", true},  {"/Users/a/Saves", "/Users/a/Saves", true},
        {"/Users/a/Saves. ", "/Users/a/saves", true}, {"/Users/a/Savesx", "/Users/a/Saves", false},
        {"/Users/b/Saves", "/Users/a", false},        {"/anything", "/", true},
        {"relative/a", "/relative", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spelledWithin(c.inner, c.outer), c.within) << c.inner << " in " << c.outer;
}

TEST(SameFolder, followsLinksAndFoldsCase) {
    test::TempFolder temp;
    fs::create_directories(temp / "Saves" / "Inner");
    fs::create_directory_symlink(temp / "Saves", temp / "Link");

    EXPECT_TRUE(sameFolder(temp / "Saves", temp / "Saves"));
    // On a case-sensitive disk SAVES doesn't exist, so the match has to come from the folded
    // spelling.
    EXPECT_TRUE(sameFolder(temp / "Saves", temp / "SAVES"));
    EXPECT_TRUE(sameFolder(temp / "Saves" / "Inner", temp / "Link" / "Inner"));
    EXPECT_TRUE(sameFolder(temp / "Link", temp / "Saves" / "."));
    EXPECT_FALSE(sameFolder(temp / "Saves" / "Inner", temp / "Saves"));
    EXPECT_FALSE(sameFolder(temp / "Saves", temp / "Saves" / "Inner"));
    // An empty path is the same as no folder, whichever side it is on.
    EXPECT_FALSE(sameFolder(fs::path(), temp / "Saves"));
    EXPECT_FALSE(sameFolder(temp / "Saves", fs::path()));
}

TEST(CommonFolder, keepsTheFirstSpellingAndRefusesABareRoot) {
    EXPECT_EQ(commonFolder({"/a/B/c", "/a/b/d"}), fs::path("/a/B"));
    // The root is all these two share, and that counts as nothing in common.
    EXPECT_EQ(commonFolder({"/a/x", "/b/y"}), fs::path());
    EXPECT_EQ(commonFolder({"/a/./b/../c"}), fs::path("/a/c"));
    // All three agree on a and b in any case; the third then has e where the first has c, so the
    // result stops at /a/b.
    EXPECT_EQ(commonFolder({"/a/b/c", "/a/b/c/d", "/A/b/e"}), fs::path("/a/b"));
    EXPECT_EQ(commonFolder({"x/y", "z/y"}), fs::path());
    EXPECT_EQ(commonFolder({}), fs::path());
}

TEST(Utf8Text, roundTripsUtf8Text) {
    for (const char* text : {"plain", "/Users/\xC3\xA9l\xC3\xA8ve/Saves", "\xF0\x9F\x98\x80 emoji", ""}) {
        std::optional<fs::path> converted = pathFromUtf8(text);
        ASSERT_TRUE(converted) << text;
        EXPECT_EQ(utf8Text(*converted), text);
        // Comparing the stored bytes as well keeps two conversions that undo each other from
        // hiding a change.
        EXPECT_EQ(converted->native(), text);
    }
}

} // namespace
} // namespace wrn::paths
