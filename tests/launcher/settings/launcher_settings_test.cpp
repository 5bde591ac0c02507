/*
 * Holds the launcher's settings to one round trip: a LauncherSettings value becomes text, the text
 * becomes a file, and reading it gives the value back without the parts that can't be written.
 * Parsing and formatting are tested on strings first, with tables of edge cases and then with
 * random settings. Loading and saving are tested on real files in a temporary folder. The random
 * test predicts the result with its own copy of the rules, so a change to what is kept must be
 * made there too.
 */
#include "launcher/settings/launcher_settings.h"

#include "launcher/settings/settings_sync_hook.h"
#include "support/launcher_settings_sample.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace wrn::settings {
namespace {

namespace fs = std::filesystem;

// Expected texts are built on this line, but the cases about the header itself spell it out, since
// they vary its ending or its number.
const std::string kHeader = "Wrenhold launcher settings 1\n";
// Compared word for word by the load test, so a change to the launcher's message must be made here
// as well.
const std::string kWarning = "The launcher's settings couldn't be read, so it started with its defaults.";

// Puts the header first and an LF after each given line. An empty string in the list therefore
// becomes an empty line in the text.
std::string lines(const std::vector<std::string>& each) {
    std::string text = kHeader;
    for (const std::string& line : each)
        text += line + "\n";
    return text;
}

// Settings that differ from the defaults only where `change` says.
LauncherSettings with(const std::function<void(LauncherSettings&)>& change) {
    // Starting from a fresh value keeps an expected result right when a setting is added: the new
    // member has its default on both sides.
    LauncherSettings settings;
    change(settings);
    return settings;
}

// Builds a text of exactly `size` bytes, header included, to probe the size limit. The filler line
// has no = and so sets nothing, which leaves the length as the only thing that can make the parser
// refuse it. The header and "comment-" take 37 bytes; a smaller size would cut into them.
std::string textOfLength(std::size_t size) {
    std::string text = kHeader + "comment-";
    text.resize(size, 'x');
    return text;
}

// The paths are absolute and all different, so neither the rule on relative paths nor the one on
// repeats shortens the list. Only the limit of 64 entries can.
std::vector<fs::path> numberedPaths(int count) {
    std::vector<fs::path> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("/games/" + std::to_string(i));
    return paths;
}

// Two kinds of bad input are told apart. A wrong header or too many bytes gives no settings at
// all, while a bad line under a good header is passed over and the rest still counts.
TEST(ParseLauncherSettings, readsTheFileTextOrSaysItIsNone) {
    struct Case {
        const char* name;
        std::string text;
        // std::nullopt means the text was refused as a whole. The defaults mean it was accepted
        // but no line in it changed anything.
        std::optional<LauncherSettings> expected;
    };
    const LauncherSettings defaults;
    // One slash and 4095 letters make 4096 bytes, the longest path that is taken. The case with
    // one more "p" has 4097 and is passed over.
    const std::string absolute4096 = "/" + std::string(4095, 'p');
    // One line more than a list may hold: /games/0 to /games/63 are kept and /games/64 is dropped,
    // without the text being refused.
    std::vector<std::string> sixtyFive;
    for (const fs::path& each : numberedPaths(65))
        sixtyFive.push_back("added-install=" + each.native());
    const Case cases[] = {
        {"the header alone", "Wrenhold launcher settings 1", defaults},
        {"the header and LF", kHeader, defaults},
        {"the header and CR LF", "Wrenhold launcher settings 1\r\n", defaults},
        {"a byte-order mark and the header", "\xEF\xBB\xBF" + kHeader, defaults},
        {"a byte-order mark alone", "\xEF\xBB\xBF", std::nullopt},
        {"nothing", "", std::nullopt},
        {"a first line that is empty", "\n" + kHeader, std::nullopt},
        {"another header", "Wrenhold launcher settings 2\n", std::nullopt},
        {"the header with a trailing space", "Wrenhold launcher settings 1 \n", std::nullopt},
        {"65536 bytes", textOfLength(65536), defaults},
        {"65537 bytes", textOfLength(65537), std::nullopt},
        {"a relative install", lines({"install=games/zora"}), defaults},
        {"an empty install", lines({"install="}), defaults},
        {"an install of 4097 bytes", lines({"install=" + absolute4096 + "p"}), defaults},
        {"an install of 4096 bytes", lines({"install=" + absolute4096}),
         with([&](auto& s) { s.install = absolute4096; })},
        {"a later install line", lines({"install=/a", "install=/b", "save-folder=/s", "save-folder=s"}),
         with([](auto& s) {
             // The last usable line wins, so /b replaces /a.
             s.install = "/b";
             // The second save-folder line holds the relative path "s". It is passed over and
             // doesn't clear the /s read before it.
             s.saveFolder = "/s";
         })},
        {"65 added installs", lines(sixtyFive), with([](auto& s) { s.addedInstalls = numberedPaths(64); })},
        {"a repeated path", lines({"added-save-folder=/s", "added-save-folder=/t", "added-save-folder=/s"}),
         with([](auto& s) {
             // A repeated path keeps its first place in the list; the third line adds nothing.
             s.addedSaveFolders = {"/s", "/t"};
         })},
        {"an unknown renderer", lines({"renderer=sdlgpu", "renderer=vulkan"}),
         with([](auto& s) { s.renderer = "sdlgpu"; })},
        {"the gl2 renderer", lines({"renderer=gl2"}), with([](auto& s) { s.renderer = "gl2"; })},
        {"a switch in capitals", lines({"smooth-zora=ON"}), defaults},
        {"a switch turned off again", lines({"smooth-zora=on", "smooth-zora=off"}), defaults},
        {"every switch",
         lines({"smooth-follow=on", "smooth-lot-skirts=on", "soft-skin-light=on", "smooth-zora=on", "no-game-tips=on"}),
         with([](auto& s) {
             // The backup reminder is missing here because its line takes the word "seen" and not
             // "on".
             s.smoothFollow = s.smoothLotSkirts = s.softSkinLight = s.smoothZora = s.noGameTips = true;
         })},
        {"a key in other letter case", lines({"Smooth-Zora=on", "INSTALL=/a"}), defaults},
        {"the backup reminder not seen", lines({"backup-reminder=yes"}), defaults},
        {"the backup reminder seen", lines({"backup-reminder=seen"}),
         with([](auto& s) { s.backupReminderSeen = true; })},
        {"CR LF lines", "Wrenhold launcher settings 1\r\ninstall=/a b\r\nsmooth-zora=on\r\n", with([](auto& s) {
             // The CR before each LF belongs to the line ending and not to the value. The space
             // inside the path stays.
             s.install = "/a b";
             s.smoothZora = true;
         })},
        {"a value taken whole", lines({"install=/a=b ", "save-folder=/c\rd", "added-install= /e"}), with([](auto& s) {
             // Only the first = parts the key from the value, so the second one and the trailing
             // space are part of the path. A CR that isn't right before the LF stays in the value
             // too.
             s.install = "/a=b ";
             s.saveFolder = "/c\rd"; // " /e" begins with a space: relative
         })},
        {"unknown keys, lines without = and empty lines", lines({"colour=red", "smooth-zora", "", "=on"}), defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseLauncherSettings(c.text), c.expected);
    }
}

TEST(FormatLauncherSettings, writesTheKeysInTheirOrder) {
    // Settings at their defaults get no line, so a default value writes the header alone.
    EXPECT_EQ(formatLauncherSettings({}), "Wrenhold launcher settings 1\n");
    // The two lists come last, one line for each path. Because writing stops at the file's size
    // limit, a long list can then cost only list entries and never one of the single settings
    // above it.
    EXPECT_EQ(formatLauncherSettings(test::everyLauncherSettingSet()), "Wrenhold launcher settings 1\n"
                                                                       "install=/games/The Zora 2\n"
                                                                       "save-folder=/home/p/Saves/Café\n"
                                                                       "backup-reminder=seen\n"
                                                                       "renderer=sdlgpu\n"
                                                                       "smooth-follow=on\n"
                                                                       "smooth-lot-skirts=on\n"
                                                                       "soft-skin-light=on\n"
                                                                       "smooth-zora=on\n"
                                                                       "no-game-tips=on\n"
                                                                       "added-install=/games/a\n"
                                                                       "added-install=/games/b\n"
                                                                       "added-save-folder=/saves/c\n");
}

// What the parser would pass over or misread is left out when writing. Otherwise a line could come
// back as something else, or as a different setting.
TEST(FormatLauncherSettings, leavesOutWhatWouldNotReadBack) {
    struct Case {
        const char* name;
        LauncherSettings settings;
        std::string text;
    };
    const Case cases[] = {
        {"an unknown renderer", with([](auto& s) { s.renderer = "vulkan"; }), kHeader},
        {"a path of 4097 bytes", with([](auto& s) { s.install = "/" + std::string(4096, 'p'); }), kHeader},
        {"a path holding a line feed, which would forge a key", with([](auto& s) {
             s.addedInstalls = {"/a\nsmooth-zora=on", "/b"};
         }),
         lines({"added-install=/b"})},
        {"a path ending with a carriage return", with([](auto& s) { s.saveFolder = "/a\r"; }),
         kHeader + "save-folder=/a\r\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatLauncherSettings(c.settings), c.text);
    }
    // The reader takes one CR off before each LF, so a path that itself ends with a CR is written
    // with a second one. "/a\r\r\n" reads back as "/a\r", where "/a\r\n" would read back as "/a".
    LauncherSettings carriageReturn = with([](auto& s) { s.saveFolder = "/a\r"; });
    EXPECT_EQ(parseLauncherSettings(formatLauncherSettings(carriageReturn)), carriageReturn);
}

TEST(FormatLauncherSettings, staysWithinTheFileSize) {
    LauncherSettings settings;
    for (int i = 0; i < 64; ++i) {
        // Each of these lines takes 4017 bytes, or 4018 from i = 10 on: 14 for the key and =, one
        // for the slash, the digits, 4000 letters and the LF.
        settings.addedInstalls.push_back("/" + std::to_string(i) + std::string(4000, 'i'));
        // Short enough that several would still fit in the room left when the long installs stop.
        settings.addedSaveFolders.push_back("/s" + std::to_string(i));
    }
    const std::string text = formatLauncherSettings(settings);
    EXPECT_LE(text.size(), kMaxSettingsBytes);
    std::optional<LauncherSettings> read = parseLauncherSettings(text);
    // An ASSERT, because the lines below look inside the optional.
    ASSERT_TRUE(read);
    // The first installs fill the file; nothing after the one that would not fit is written.
    ASSERT_EQ(read->addedInstalls.size(), 16u);
    // The paths that were kept are the first sixteen in their old order. With the header they take
    // 29 + 10 * 4017 + 6 * 4018 = 64307 bytes, and a seventeenth would bring that to 68325, past
    // 65536.
    EXPECT_TRUE(std::equal(read->addedInstalls.begin(), read->addedInstalls.end(), settings.addedInstalls.begin()));
    // Shows that writing didn't stop too early: even without its key, the next path would have
    // passed the limit.
    EXPECT_GT(text.size() + 4000, kMaxSettingsBytes);
}

// Random settings and what reading their text must give back: the rules leave out relative and unwritable paths,
// list entries past the 64th and repeated ones, and renderers other than the two known.
struct RandomSettings {
    // A fixed seed gives the same settings on each run with the same standard library, so a
    // failing round can be met again. All draws share this generator; adding or moving one changes
    // every value after it.
    std::mt19937 random{20261228};

    // Draws 0 to 40: the twelve values below 12 pick a special piece and the other 29 a plain
    // letter. Each special piece thus comes about once in 41 draws, which still puts a line feed
    // into many long paths.
    std::string utf8Piece() {
        static const char* const pieces[] = {"a", "Z", "/", " ", "=", ".", "é", "日", "😀", "\r", "\n", "\t"};
        std::uniform_int_distribution<int> rare(0, 40);
        int at = rare(random);
        // Values from 26 on wrap round the alphabet: 30 gives 30 % 26 = 4, an "e".
        if (at >= 12) return std::string(1, static_cast<char>('a' + at % 26));
        return pieces[at];
    }

    fs::path randomPath() {
        // At most 200 bytes a path keeps two full lists and everything else below 30000 bytes. The
        // size limit therefore never cuts a random text, and asReadBack needs no rule for it.
        std::uniform_int_distribution<int> bytes(1, 200);
        const std::size_t wanted = static_cast<std::size_t>(bytes(random));
        // A path begun without the slash can still draw one as its first piece, so `kept` has to
        // judge the finished path.
        std::string text = std::bernoulli_distribution(0.85)(random) ? "/" : "";
        while (text.size() < wanted) {
            std::string piece = utf8Piece();
            // Fills up with an "x" where a longer character would run past the wanted length. With
            // one byte left, the three bytes of 日 would otherwise have to be cut, leaving broken
            // UTF-8.
            if (text.size() + piece.size() > wanted) piece = "x";
            text += piece;
        }
        // The detour through std::u8string marks the bytes as UTF-8 for the path.
        return fs::path(std::u8string(text.begin(), text.end()));
    }

    // About one entry in five comes from a pool of eight paths, so that repeats occur: entries 3
    // and 11 are equal when both take from the pool. Up to 70 entries also pass the limit of 64.
    std::vector<fs::path> randomList() {
        std::vector<fs::path> pool;
        for (int i = 0; i < 8; ++i)
            pool.push_back(randomPath());
        std::vector<fs::path> list;
        const int count = std::uniform_int_distribution<int>(0, 70)(random);
        for (int i = 0; i < count; ++i)
            list.push_back(std::bernoulli_distribution(0.2)(random) ? pool[i % pool.size()] : randomPath());
        return list;
    }

    LauncherSettings make() {
        // Two known renderers, the empty default, an unknown name, and a known one in capitals,
        // which counts as unknown.
        static const char* const renderers[] = {"", "sdlgpu", "gl2", "vulkan", "SDLGPU"};
        LauncherSettings settings;
        settings.install = std::bernoulli_distribution(0.8)(random) ? randomPath() : fs::path();
        settings.saveFolder = randomPath();
        settings.addedInstalls = randomList();
        settings.addedSaveFolders = randomList();
        settings.renderer = renderers[std::uniform_int_distribution<int>(0, 4)(random)];
        for (bool* flag : {&settings.backupReminderSeen, &settings.smoothFollow, &settings.smoothLotSkirts,
                           &settings.softSkinLight, &settings.smoothZora, &settings.noGameTips})
            *flag = std::bernoulli_distribution(0.5)(random);
        return settings;
    }
};

// An empty path has no root directory and so isn't kept either. Length isn't tested, as the random
// paths stay far below 4096 bytes.
bool kept(const fs::path& p) { return p.has_root_directory() && p.native().find('\n') == std::string::npos; }

std::vector<fs::path> keptList(const std::vector<fs::path>& list) {
    std::vector<fs::path> out;
    // The limit counts places in the given list and not the paths kept. If entry 0 is relative, at
    // most 63 are left, and the 65th doesn't move up to fill the gap.
    for (std::size_t i = 0; i < list.size() && i < 64; ++i) {
        if (kept(list[i]) && std::find(out.begin(), out.end(), list[i]) == out.end()) out.push_back(list[i]);
    }
    return out;
}

// Works on its own copy, so the test can go on comparing with the settings it made.
LauncherSettings asReadBack(LauncherSettings settings) {
    if (!kept(settings.install)) settings.install.clear();
    if (!kept(settings.saveFolder)) settings.saveFolder.clear();
    settings.addedInstalls = keptList(settings.addedInstalls);
    settings.addedSaveFolders = keptList(settings.addedSaveFolders);
    if (settings.renderer != "sdlgpu" && settings.renderer != "gl2") settings.renderer.clear();
    return settings;
}

TEST(FormatLauncherSettings, readsBackWhatItWrote) {
    // Made once, outside the loop; a new generator in each round would start from the same seed
    // and test the same settings 300 times.
    RandomSettings made;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const LauncherSettings settings = made.make();
        const std::string text = formatLauncherSettings(settings);
        ASSERT_LE(text.size(), kMaxSettingsBytes);
        ASSERT_EQ(parseLauncherSettings(text), asReadBack(settings)) << text;
    }
}

// Whatever is wrong with the file, the launcher gets usable settings: the defaults and a warning
// instead of an error. A file that isn't there is the one case without a warning.
TEST(LoadLauncherSettings, startsWithTheDefaultsWhenTheFileCantBeRead) {
    test::TempFolder temp;
    const fs::path valid = temp / "valid.txt";
    test::writeFile(valid, formatLauncherSettings(test::everyLauncherSettingSet()));
    struct Case {
        const char* name;
        // Runs when its case is reached, makes the file or folder in `temp` and returns its path.
        std::function<fs::path()> make;
        bool readable;
    };
    const Case cases[] = {
        {"a link to a valid file",
         [&] {
             // The link leads to good settings, so the refusal can only come from its being a
             // link.
             fs::create_symlink(valid, temp / "link.txt");
             return temp / "link.txt";
         },
         false},
        {"a folder",
         [&] {
             fs::create_directory(temp / "folder.txt");
             return temp / "folder.txt";
         },
         false},
        {"an empty file",
         [&] {
             test::writeFile(temp / "empty.txt", "");
             return temp / "empty.txt";
         },
         false},
        {"a file too large",
         [&] {
             test::writeFile(temp / "large.txt", textOfLength(65537));
             return temp / "large.txt";
         },
         false},
        {"a file without the header",
         [&] {
             // The line would be good under a header; without one the whole file is refused.
             test::writeFile(temp / "other.txt", "smooth-zora=on\n");
             return temp / "other.txt";
         },
         false},
        {"a valid file", [&] { return valid; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedSettings loaded = loadLauncherSettings(c.make());
        EXPECT_EQ(loaded.settings, c.readable ? test::everyLauncherSettingSet() : LauncherSettings());
        EXPECT_EQ(loaded.warning, c.readable ? "" : kWarning);
    }
    // The folder is missing as well as the file, and that still counts as no settings yet.
    LoadedSettings first = loadLauncherSettings(temp / "missing/launcher-settings.txt");
    EXPECT_EQ(first.settings, LauncherSettings());
    EXPECT_EQ(first.warning, "") << "a first run has no file yet";
}

// Gives the file's bytes unchanged as a string, so that a failed comparison prints readable text.
std::string fileText(const fs::path& file) {
    std::vector<std::uint8_t> bytes = test::readFile(file);
    return std::string(bytes.begin(), bytes.end());
}

TEST(SaveLauncherSettings, replacesTheFileInOneStep) {
    test::TempFolder temp;
    const fs::path file = temp / "data/Wrenhold/launcher-settings.txt";
    // The new text is written beside the old file under this name and then renamed over it. After
    // a save, whether it worked or not, no such file may be left.
    const fs::path work = temp / "data/Wrenhold/launcher-settings.txt.new";
    ASSERT_TRUE(saveLauncherSettings(file, test::everyLauncherSettingSet())) << "into a folder not made yet";
    EXPECT_EQ(fileText(file), formatLauncherSettings(test::everyLauncherSettingSet()));
    EXPECT_FALSE(fs::exists(work));

    // The second text is much shorter than the first. Finding exactly the header afterwards shows
    // that nothing of the longer text stayed behind.
    ASSERT_TRUE(saveLauncherSettings(file, {}));
    EXPECT_EQ(fileText(file), kHeader);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_EQ(loadLauncherSettings(file).settings, LauncherSettings());
}

TEST(SaveLauncherSettings, failsWithoutTouchingTheOldFile) {
    test::TempFolder temp;
    const fs::path file = temp / "launcher-settings.txt";
    const fs::path work = temp / "launcher-settings.txt.new";
    ASSERT_TRUE(saveLauncherSettings(file, test::everyLauncherSettingSet()));

    // The hook makes syncing fail for the one save below. It is turned off again before the result
    // is looked at, so that no later save meets it.
    failSettingsSyncs(true);
    const bool savedWithoutSync = saveLauncherSettings(file, {});
    failSettingsSyncs(false);
    EXPECT_FALSE(savedWithoutSync) << "a work file not known to be on disk is never renamed over the file";
    EXPECT_EQ(fileText(file), formatLauncherSettings(test::everyLauncherSettingSet()));
    EXPECT_FALSE(fs::exists(work));

    const fs::path folder = temp / "taken";
    // Writing the inner file also makes the folder "taken", which then stands where the settings
    // file should go.
    test::writeFile(folder / "inside", "x");
    EXPECT_FALSE(saveLauncherSettings(folder, {})) << "a rename over a folder that isn't empty";
    // Here the work file had been written before the rename failed, so the save has to remove it
    // again.
    EXPECT_FALSE(fs::exists(temp / "taken.new"));
    EXPECT_TRUE(fs::is_directory(folder));

    // With a plain file in the parent's place, neither the folder nor the work file can be made.
    // The file's content must come through unchanged.
    test::writeFile(temp / "file", "x");
    EXPECT_FALSE(saveLauncherSettings(temp / "file/launcher-settings.txt", {})) << "a parent that is a file";
    EXPECT_EQ(fileText(temp / "file"), "x");
}

} // namespace
} // namespace wrn::settings
