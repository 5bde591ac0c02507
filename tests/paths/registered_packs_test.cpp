/*
 * Feeds registry text in Wine's format to wineRegisteredPacks and checks the folders and numbers
 * it finds. The base game comes first with number 0, followed by the packs its list names, with
 * Windows paths turned into paths under the prefix. These tests need no files, as the text and
 * prefix are passed in. The fixture tests at the end use registeredPacks instead, which starts
 * from an install folder, finds the prefix above it and reads system.reg there.
 */
#include "paths/registered_packs.h"

#include "support/temp_folder.h"
#include "support/wine_registry_text.h"

#include <gtest/gtest.h>

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

using namespace test::wine;

// Holds the folder as text relative to the prefix, so expected values stay short and a failed
// comparison covers folder and number together.
struct Found {
    std::string folder; // relative to the prefix
    std::uint32_t number;
    bool operator==(const Found&) const = default;
};

// The default prefix need not exist: lexically_relative works on the spelling alone and never
// touches the disk.
std::vector<Found> packsIn(const std::string& text, const fs::path& prefix = "/prefix") {
    std::vector<Found> found;
    for (const RegisteredPack& pack : wineRegisteredPacks(text, prefix))
        found.push_back({pack.folder.lexically_relative(prefix).generic_string(), pack.number});
    return found;
}

TEST(WineRegisteredPacks, readsTheBaseGameAndTheListedPacksInOrder) {
    // A pack's number is its place in the list, and the empty item uses one up: Zora2EP1.exe is 1,
    // the gap is 2 and Zora2SP1.exe is 3. Bad/Item.exe is dropped for the slash in its name,
    // although it has a key marked installed.
    const std::string text =
        kHeader + baseGameKey() + stringLine("Path", "C:\\Program Files\\HALCYON GAMES\\The Zora 2\\") +
        kGameRegistryLine + "\n" + packList("Zora2EP1.exe,,Zora2SP1.exe,Bad/Item.exe") + "\n" +
        installedPack("Zora2EP1.exe", "D:\\Games\\Zora") + "\n" +
        installedPack("Zora2SP1.exe", "c:\\Program Files\\SP1") + installedPack("Bad/Item.exe", "C:\\Bad");
    EXPECT_EQ(packsIn(text), (std::vector<Found>{{"drive_c/Program Files/HALCYON GAMES/The Zora 2", 0},
                                                 {"dosdevices/d:/Games/Zora", 1},
                                                 {"drive_c/Program Files/SP1", 3}}));
}

TEST(WineRegisteredPacks, prefersThe32BitViewOfTheRegistry) {
    const std::string plain = baseGameKey() + stringLine("Path", "C:\\Plain");
    const std::string wow64 = baseGameKey("Software\\Wow6432Node\\") + stringLine("Path", "C:\\Wow64");
    EXPECT_EQ(packsIn(plain + wow64), (std::vector<Found>{{"drive_c/Wow64", 0}}));
    // Both orders are tried, so the choice can't rest on which key happens to come first or last
    // in the text.
    EXPECT_EQ(packsIn(wow64 + plain), (std::vector<Found>{{"drive_c/Wow64", 0}}));
    EXPECT_EQ(packsIn(plain), (std::vector<Found>{{"drive_c/Plain", 0}}));
}

TEST(WineRegisteredPacks, mapsOnlyDriveLetterPaths) {
    struct Case {
        const char* windowsPath;
        const char* folder; // empty: no record
    };
    // Drive C becomes drive_c and another letter goes through dosdevices, while a path without a
    // letter, colon and backslash at its start gives no record. Climbing stops at the drive's
    // root: in "C:\x/../../../etc" the first ".." removes x, the other two have nothing left to
    // remove, and drive_c/etc remains.
    const Case cases[] = {
        {"C:\\Program Files\\HALCYON GAMES\\The Zora 2\\", "drive_c/Program Files/HALCYON GAMES/The Zora 2"},
        {"D:\\Games\\Zora", "dosdevices/d:/Games/Zora"},
        {"c:\\\\Double\\\\", "drive_c/Double"},
        {"Games\\Zora", ""},
        {"\\\\server\\share\\Zora", ""},
        {"C:", ""},
        {"1:\\Zora", ""},
        {"C:/Zora", ""},
        // Windows resolves "." and ".." and takes either slash: none of them leads out of the prefix.
        {"C:\\..\\..\\..\\etc", "drive_c/etc"},
        {"D:\\Games\\..\\Zora\\.\\Base", "dosdevices/d:/Zora/Base"},
        {"C:\\Games/Zora/../Base", "drive_c/Games/Base"},
        {"C:\\x/../../../etc", "drive_c/etc"},
    };
    for (const Case& c : cases) {
        std::vector<Found> expected;
        if (*c.folder) expected.push_back({c.folder, 0});
        EXPECT_EQ(packsIn(baseGameKey() + stringLine("Path", c.windowsPath)), expected) << c.windowsPath;
    }
}

TEST(WineRegisteredPacks, readsAtMost32ListedPacks) {
    std::string list;
    std::string keys;
    // One pack more than the limit is listed, and all 33 have an installed key, so the last one
    // can be missing only because of the limit.
    for (int i = 1; i <= 33; ++i) {
        std::string program = "Pack" + std::to_string(i) + ".exe";
        list += (i > 1 ? "," : "") + program;
        keys += installedPack(program, "C:\\Pack" + std::to_string(i));
    }
    std::vector<Found> found = packsIn(baseGameKey() + kGameRegistryLine + packList(list) + keys);
    ASSERT_EQ(found.size(), 32u);
    EXPECT_EQ(found.back(), (Found{"drive_c/Pack32", 32}));
}

TEST(WineRegisteredPacks, leavesOutPacksThatAreNotMarkedInstalled) {
    const std::string start = baseGameKey() + kGameRegistryLine + packList("A.exe,B.exe,C.exe,D.exe,E.exe");
    // Each pack fails for one reason: A is marked 0, B has no mark, C has a string instead of a
    // dword, D has seven digits instead of eight, and E spells the type in capitals. All have a
    // path, so the mark alone keeps them out.
    const std::string packs = packKey("A.exe") + "\"Installed\"=dword:00000000\n" + stringLine("Path", "C:\\A") +
                              packKey("B.exe") + stringLine("Path", "C:\\B") + packKey("C.exe") +
                              stringLine("Installed", "1") + stringLine("Path", "C:\\C") + packKey("D.exe") +
                              "\"Installed\"=dword:0000001\n" + stringLine("Path", "C:\\D") + packKey("E.exe") +
                              "\"installed\"=DWORD:00000001\n" + stringLine("Path", "C:\\E");
    EXPECT_EQ(packsIn(start + packs), std::vector<Found>{});
}

TEST(WineRegisteredPacks, matchesKeyAndValueNamesInAnyCase) {
    // The names of keys and values are matched in any case, but the folder keeps the case of the
    // value. The lines end in CR LF here, which must be accepted too.
    const std::string text = "[" + wineText("SOFTWARE\\microsoft\\WINDOWS\\currentversion\\app paths\\ZORA2.EXE") +
                             "]\r\n" + "\"path\"=\"C:\\\\Found\"\r\n";
    EXPECT_EQ(packsIn(text), (std::vector<Found>{{"drive_c/Found", 0}}));
}

TEST(WineRegisteredPacks, takesOnlyQuotedStringsAndTheirEscapes) {
    struct Case {
        const char* valueText; // everything after "Path"=
        const char* folder;    // empty: no record
    };
    // Escapes of the form \x hold UTF-16 units. The pair d83d, de00 joins into one character of
    // four UTF-8 bytes, and a low half alone is dropped. A high half waits across a plain
    // character, so "Kept\xd83dx\xde00" gives "Keptx" and then the joined character, but another
    // escape such as \t discards it. Text after the closing quote is ignored; without that quote
    // there is no value.
    const Case cases[] = {
        {"str(2):\"C:\\\\Expanded\"", ""},
        {"\"C:\\\\Unterminated", ""},
        {"\"C:\\\\Caf\\x00e9\"", "drive_c/Caf\xC3\xA9"},
        {"\"C:\\\\Smile\\xd83d\\xde00\"", "drive_c/Smile\xF0\x9F\x98\x80"},
        {"\"C:\\\\Lone\\xde00\"", "drive_c/Lone"},
        {"\"C:\\\\Kept\\xd83dx\\xde00\"", "drive_c/Keptx\xF0\x9F\x98\x80"},
        {"\"C:\\\\Dropped\\xd83d\\t\\xde00\"", "drive_c/Dropped\t"},
        {"\"C:\\\\Say \\\"hi\\\"\" trailing words", "drive_c/Say \"hi\""},
        {"\"C:\\\\Tab\\tEnd\"   \r", "drive_c/Tab\tEnd"},
    };
    for (const Case& c : cases) {
        std::vector<Found> expected;
        if (*c.folder) expected.push_back({c.folder, 0});
        // The value is written out raw so that its escapes reach the parser exactly as the table
        // spells them.
        EXPECT_EQ(packsIn(baseGameKey() + "\"Path\"=" + c.valueText + "\n"), expected) << c.valueText;
    }
}

TEST(WineRegisteredPacks, valuesEndAtTheNextKey) {
    // The blank line, the comment and the default value don't end the base game's key, but [Other]
    // does. The Path after it belongs to that key, which leaves the base game without a folder.
    const std::string text = baseGameKey() + "\n; comment\n@=\"default\"\n" + "[Other]\n" + stringLine("Path", "C:\\X");
    EXPECT_EQ(packsIn(text), std::vector<Found>{});
}

// Sets up a prefix on disk with an install inside it. SetUp leaves out system.reg, so each test
// decides whether it exists and what stands in its place.
class RegisteredPacks : public ::testing::Test {
protected:
    test::TempFolder temp;
    const fs::path prefix = temp / "prefix";
    // The capitals in DRIVE_C show that the folder marking a prefix is recognised in any case.
    const fs::path install = prefix / "DRIVE_C" / "Program Files" / "HALCYON GAMES" / "The Zora 2";
    const std::string registry = kHeader + baseGameKey() + stringLine("Path", "C:\\Games\\Base");

    void SetUp() override { fs::create_directories(install); }
};

TEST_F(RegisteredPacks, findsThePrefixAboveTheNearestDriveC) {
    test::writeFile(prefix / "system.reg", registry);
    std::vector<RegisteredPack> packs = registeredPacks(install);
    ASSERT_EQ(packs.size(), 1u);
    // The folder comes from the registry text, not from the install passed in, and Games/Base is
    // never created, so a record doesn't require its folder to exist.
    EXPECT_EQ(packs[0].folder, prefix / "drive_c" / "Games" / "Base");
    EXPECT_EQ(packs[0].number, 0u);
    EXPECT_EQ(registeredPacks(install / "TZData" / "Res").size(), 1u) << "a folder that doesn't exist yet";
}

TEST_F(RegisteredPacks, givesNothingOutsideAPrefix) {
    // A readable registry lies right above Elsewhere, yet it isn't used, because there is no
    // drive_c on the way up.
    test::writeFile(temp / "system.reg", registry);
    test::writeFile(prefix / "system.reg", registry);
    fs::create_directories(temp / "Elsewhere" / "The Zora 2");
    EXPECT_TRUE(registeredPacks(temp / "Elsewhere" / "The Zora 2").empty());
    // The prefix lies above drive_c, not inside it, so starting from the prefix itself finds
    // nothing even with system.reg in that folder.
    EXPECT_TRUE(registeredPacks(prefix).empty());
}

TEST_F(RegisteredPacks, givesNothingForARegistryItCantRead) {
    EXPECT_TRUE(registeredPacks(install).empty()) << "no system.reg";
    fs::create_directories(prefix / "system.reg");
    EXPECT_TRUE(registeredPacks(install).empty()) << "a folder in its place";
    fs::remove(prefix / "system.reg");
    test::writeFile(prefix / "system.reg", registry);
    // One byte over the limit, with the valid text still at the start, so size is the only reason
    // to refuse it.
    fs::resize_file(prefix / "system.reg", 64 * 1024 * 1024 + 1); // sparse, so quick to make
    EXPECT_TRUE(registeredPacks(install).empty()) << "larger than 64 MiB";
    // Cutting the file back to its first length removes the added zeros, and the same text is read
    // again.
    fs::resize_file(prefix / "system.reg", registry.size());
    EXPECT_EQ(registeredPacks(install).size(), 1u);
}

} // namespace
} // namespace wrn::paths
