/*
 * Checks the two ways in which a user's home folder and names are kept out of diagnostics.
 * withoutUser puts placeholders into text, which may change its length, while maskUser and
 * maskUserInFile overwrite names in raw bytes with underscores, in 8-bit and UTF-16 form, so that
 * the size stays the same. Both ignore case and leave a name alone inside a longer word. thisUser
 * and addName collect the names, here from HOME and USER, which ScopedEnv sets and restores around
 * each case.
 */
#include "diag/user_mask.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace wrn::diag {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes narrow(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Low byte first and no byte order mark: u"a" becomes 61 00.
Bytes utf16le(std::u16string_view text) {
    Bytes bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

User userNamed(std::string home, std::vector<std::string> names) { return User{std::move(home), std::move(names)}; }

// Sets or unsets one environment variable for the life of the value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        // Copied before the variable is changed, because the text getenv points to may not survive
        // setenv or unsetenv.
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

struct ThisUserCase {
    const char* label;
    std::optional<std::string> home;
    std::optional<std::string> user;
    std::vector<std::string> names;
};

TEST(UserMask, thisUserTakesNamesFromUserAndTheHomeFolder) {
    // USER comes first, then the last component of HOME: "/home/ab/" with Bob gives Bob and ab. A
    // home of "/" or one without a separator gives no name, and PLAYER adds nothing to player,
    // whose spelling came first.
    const ThisUserCase cases[] = {
        {"home and user agree", "/Users/player", "player", {"player"}},
        {"user unset", "/Users/player", std::nullopt, {"player"}},
        {"root home, user unset", "/", std::nullopt, {}},
        {"home differs, trailing separator", "/home/ab/", "Bob", {"Bob", "ab"}},
        {"same name in another case", "/home/PLAYER", "player", {"player"}},
        {"one-byte user", "/home/someone", "p", {"someone"}},
        {"home without separator", "nowhere", "player", {"player"}},
        {"nothing set", std::nullopt, std::nullopt, {}},
    };
    for (const ThisUserCase& c : cases) {
        ScopedEnv home("HOME", c.home);
        ScopedEnv user("USER", c.user);
        User got = thisUser();
        EXPECT_EQ(got.home, c.home.value_or("")) << c.label;
        EXPECT_EQ(got.names, c.names) << c.label;
    }
}

TEST(UserMask, addNameRefusesShortSeparatedAndDuplicateNames) {
    User user;
    addName(user, "ab");
    addName(user, "a");
    addName(user, "a/b");
    addName(user, "c\\d");
    addName(user, "AB");
    addName(user, "Ab2");
    EXPECT_EQ(user.names, (std::vector<std::string>{"ab", "Ab2"}));
}

struct MaskCase {
    const char* label;
    std::string home;
    std::vector<std::string> names;
    std::string text;
    std::string expected;
};

TEST(UserMask, withoutUserReplacesTheFolderAndWholeNameComponents) {
    // A name counts after a separator and up to a character that can end it; a dot or a further
    // letter can't, so /srv/player.txt stays. The folder may start anywhere, as in
    // "cd/Users/player;", but must not run on into a longer name such as /Users/players.
    const MaskCase cases[] = {
        {"folder ignoring case", "/Users/player", {"player"}, "/USERS/PLAYER/notes", "%USERPROFILE%/notes"},
        {"longer folder name kept", "/Users/player", {}, "/Users/players/x", "/Users/players/x"},
        {"longer folder, name checked", "/Users/player", {"player"}, "/Users/players/x", "/Users/players/x"},
        {"home with trailing separator", "/Users/player/", {"player"}, "/Users/player", "%USERPROFILE%"},
        {"separators compare equal", "/Users/player", {}, "\\Users\\player\\x", "%USERPROFILE%\\x"},
        {"folder anywhere in the text", "/Users/player", {}, "cd/Users/player;", "cd%USERPROFILE%;"},
        {"two-character home replaces no folder", "/a", {"player"}, "/a/x /b/player", "/a/x /b/%USERNAME%"},
        {"name after a backslash", "", {"player"}, "C:\\Users\\player", "C:\\Users\\%USERNAME%"},
        {"name ignoring case", "", {"player"}, "/srv/PLAYER/x", "/srv/%USERNAME%/x"},
        {"name as a file name prefix", "", {"player"}, "/srv/player.txt", "/srv/player.txt"},
        {"name as a plain word", "", {"player"}, "by player", "by player"},
        {"name at the very start", "", {"player"}, "player/x", "player/x"},
        {"two names", "", {"player", "pl"}, "/pl/player/", "/%USERNAME%/%USERNAME%/"},
        {"empty user", "", {}, "/Users/player", "/Users/player"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(withoutUser(c.text, userNamed(c.home, c.names)), c.expected) << c.label;
}

TEST(UserMask, withoutUserFolderIgnoresFoldersOfSeparatorsOnly) {
    EXPECT_EQ(withoutUserFolder("/x//y", "///"), "/x//y");
    // Without its trailing separator "/b/" has two characters, too short to replace, and "///"
    // above has none left. The four of "/bcd" are enough.
    EXPECT_EQ(withoutUserFolder("a/b/d", "/b/"), "a/b/d");
    EXPECT_EQ(withoutUserFolder("a/bcd/e", "/bcd"), "a%USERPROFILE%/e");
}

TEST(UserMask, maskUserOverwritesNarrowAndUtf16Names) {
    const User user = userNamed("/Users/player", {"player"});
    Bytes bytes = joined({narrow("x/Users/player/a"), utf16le(u"/Users/player/a")});
    // Six letters become six underscores, each a 16-bit unit in the second half; the folders
    // before them stay readable.
    const Bytes expected = joined({narrow("x/Users/______/a"), utf16le(u"/Users/______/a")});
    EXPECT_TRUE(maskUser(bytes, user));
    EXPECT_EQ(bytes, expected);

    Bytes untouched = joined({narrow("/Users/players"), utf16le(u"/Users/players"), utf16le(u"player")});
    const Bytes before = untouched;
    EXPECT_FALSE(maskUser(untouched, user));
    EXPECT_EQ(untouched, before);
}

TEST(UserMask, maskUserFindsUtf16AtOddOffsetsAndIgnoresCase) {
    // The single byte in front puts the UTF-16 text at offset 1, so a search in steps of two from
    // the start would miss it.
    Bytes bytes = joined({narrow("?"), utf16le(u"C:\\Users\\PLAYER")});
    const Bytes expected = joined({narrow("?"), utf16le(u"C:\\Users\\______")});
    EXPECT_TRUE(maskUser(bytes, userNamed("", {"player"})));
    EXPECT_EQ(bytes, expected);
}

TEST(UserMask, maskUserConvertsNonAsciiNamesToUtf16) {
    // "Jörg" and a name with a character outside the basic plane, which becomes a surrogate pair.
    Bytes bytes = joined({utf16le(u"/J\u00f6rg/"), utf16le(u"/a\U0001F600/"), narrow("/J\xc3\xb6rg/")});
    // The count follows the encoding: ö is one UTF-16 unit but two UTF-8 bytes, which gives 4 and
    // 5 underscores. The surrogate pair is two units, so with the a before it there are 3.
    const Bytes expected = joined({utf16le(u"/____/"), utf16le(u"/___/"), narrow("/_____/")});
    EXPECT_TRUE(maskUser(bytes, userNamed("", {"J\xc3\xb6rg", "a\xf0\x9f\x98\x80"})));
    EXPECT_EQ(bytes, expected);
}

TEST(UserMask, maskUserGivesInvalidUtf8NamesNoUtf16Form) {
    // A lead byte missing its continuation: the 8-bit form is still masked.
    const User user = userNamed("", {"a\xc3z"});
    // The UTF-16 part holds the name's bytes widened one by one. It has to stay, since an invalid
    // name isn't converted that way.
    Bytes bytes = joined({narrow("/a\xc3z"), utf16le(u"/a\u00c3z")});
    const Bytes expected = joined({narrow("/___"), utf16le(u"/a\u00c3z")});
    EXPECT_TRUE(maskUser(bytes, user));
    EXPECT_EQ(bytes, expected);
}

TEST(UserMask, maskUserInFileMasksInPlaceWithinTheLimit) {
    test::TempFolder folder;
    const User user = userNamed("", {"player"});
    const auto dump = folder / "dump.bin";
    test::writeFile(dump, "head /player tail");
    // The text is 17 bytes long, so a file exactly at the limit is masked, while a limit of 16
    // below leaves it untouched.
    EXPECT_TRUE(maskUserInFile(dump, user, 17));
    EXPECT_EQ(test::readFile(dump), narrow("head /______ tail"));

    const auto large = folder / "large.bin";
    test::writeFile(large, "head /player tail");
    EXPECT_FALSE(maskUserInFile(large, user, 16));
    EXPECT_EQ(test::readFile(large), narrow("head /player tail"));

    const auto empty = folder / "empty.bin";
    test::writeFile(empty, "");
    // True means that the file was dealt with, not that something changed; maskUser, in contrast,
    // gives false when it finds no name.
    EXPECT_TRUE(maskUserInFile(empty, user, 16));
    EXPECT_TRUE(test::readFile(empty).empty());

    EXPECT_FALSE(maskUserInFile(folder / "missing.bin", user, 16));
}

} // namespace
} // namespace wrn::diag
