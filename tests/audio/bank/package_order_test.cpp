/*
 * Checks the order in which an install's sound packages are read, and the parser for the ini files
 * that can change it. soundPackageOrder puts packages listed in a pack's ini files first, then the
 * unlisted ones with higher games ahead. The order cases build an install on disk and compare
 * whole path lists, so a missing, extra or repeated package fails as well. The packedSegments
 * cases pass ini text directly.
 */
#include "audio/bank/package_order.h"

#include "support/sound_install.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace wrn::audio {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBase = "The Zora 2";
constexpr std::string_view kGame1 = "EP1";

// Gives lines such as "segment0=1;%DataDirectory%Res\Sound\a.package". The files keep their order,
// which is the order the listing asks for.
std::string iniListing(const std::vector<std::string>& files) {
    std::string text = "[PackedDBSegments]\n";
    for (std::size_t n = 0; n < files.size(); ++n)
        text += fmt::format("segment{}=1;%DataDirectory%Res\\Sound\\{}\n", n, files[n]);
    return text;
}

TEST(SoundPackageOrder, PutsHigherGamesFirstAmongUnlistedPackages) {
    test::SyntheticInstall install;
    fs::path base = test::addSoundPackage(install, kBase, "a.package");
    fs::path game1 = test::addSoundPackage(install, kGame1, "a.package");
    EXPECT_EQ(soundPackageOrder(install.install()), (std::vector<fs::path>{game1, base}));
}

// Being listed outweighs the game: b of the base pack comes before game 1's package, while the
// unlisted a stays behind it. A listed name without a file is passed over, and "B.package" still
// finds b.package.
TEST(SoundPackageOrder, PutsListedPackagesBeforeEveryUnlistedOne) {
    test::SyntheticInstall install;
    fs::path baseA = test::addSoundPackage(install, kBase, "a.package");
    fs::path baseB = test::addSoundPackage(install, kBase, "b.package");
    fs::path game1 = test::addSoundPackage(install, kGame1, "a.package");
    test::addSysFile(install, kBase, "TZAudioPacked_1.ini", iniListing({"B.package", "missing.package"}));
    EXPECT_EQ(soundPackageOrder(install.install()), (std::vector<fs::path>{baseB, game1, baseA}));
}

// File _1 is read before _2 although it is written later, so c leads. Package a is listed in both
// and appears once. The third ini does not begin with the expected name and is ignored; if it were
// read, its path would sort first and put b at the front.
TEST(SoundPackageOrder, ReadsAPacksIniFilesInPathOrder) {
    test::SyntheticInstall install;
    fs::path a = test::addSoundPackage(install, kBase, "a.package");
    fs::path b = test::addSoundPackage(install, kBase, "b.package");
    fs::path c = test::addSoundPackage(install, kBase, "c.package");
    test::addSysFile(install, kBase, "tzaudiopacked_2.ini", iniListing({"a.package"}));
    test::addSysFile(install, kBase, "tzaudiopacked_1.ini", iniListing({"c.package", "a.package"}));
    test::addSysFile(install, kBase, "othertzaudiopacked.ini", iniListing({"b.package"}));
    EXPECT_EQ(soundPackageOrder(install.install()), (std::vector<fs::path>{c, a, b}));
}

TEST(SoundPackageOrder, FindsNamesInAnyLetterCase) {
    test::SyntheticInstall install;
    fs::path a = test::addSoundPackage(install, kBase, "a.package");
    fs::path x = test::addSoundPackage(install, kBase, "X.PACKAGE");
    test::addSoundPackage(install, kBase, "notes.txt");
    test::addSysFile(install, kBase, "tzaudiopackedB.INI", iniListing({"x.package"}));
    EXPECT_EQ(soundPackageOrder(install.install()), (std::vector<fs::path>{x, a}));
}

TEST(SoundPackageOrder, LeavesOutAPackWithoutADataFolder) {
    test::SyntheticInstall install;
    fs::path base = test::addSoundPackage(install, kBase, "a.package");
    // A pack whose packages lie outside any TZData folder.
    fs::path pack = install.install() / kGame1;
    test::writeFile(pack / "Res" / "Objects" / "objects.package", std::string_view());
    test::writeFile(pack / "Res" / "Sound" / "a.package", std::string_view());
    test::writeFile(pack / "Sound" / "a.package", std::string_view());
    // Both packs must be recognised as products. Otherwise the missing packages could be explained
    // by a pack that was not found, and not by its lack of a TZData folder.
    ASSERT_EQ(content::findProducts(install.install()).size(), 2u);
    EXPECT_EQ(soundPackageOrder(install.install()), (std::vector<fs::path>{base}));
}

// The files s0000 to s4096 are 4097, one more than the limit, so s4096 is cut and s4095 comes
// last. Padding to four digits makes name order equal number order. The files written in the loop
// are empty, yet they count, since the order does not depend on their contents.
TEST(SoundPackageOrder, KeepsTheFirst4096Packages) {
    test::SyntheticInstall install;
    test::addSoundPackage(install, kBase, "s0000.package");
    fs::path sound = install.install() / kBase / "TZData" / "Res" / "Sound";
    for (int n = 1; n <= 4096; ++n)
        test::writeFile(sound / fmt::format("s{:04}.package", n), std::string_view());
    std::vector<fs::path> order = soundPackageOrder(install.install());
    ASSERT_EQ(order.size(), 4096u);
    EXPECT_EQ(order.back(), sound / "s4095.package");
}

// The limit is inclusive: at 1048576 bytes the listing still counts and b leads, one byte more and
// plain name order returns. The padding spaces follow the last line and add no entry.
TEST(SoundPackageOrder, TakesAnIniOverAMebibyteAsEmpty) {
    for (std::size_t size : {std::size_t(1048576), std::size_t(1048577)}) {
        test::SyntheticInstall install;
        fs::path a = test::addSoundPackage(install, kBase, "a.package");
        fs::path b = test::addSoundPackage(install, kBase, "b.package");
        std::string ini = iniListing({"b.package"});
        ini.resize(size, ' ');
        test::addSysFile(install, kBase, "tzaudiopacked.ini", ini);
        std::vector<fs::path> expected = size <= 1048576 ? std::vector<fs::path>{b, a} : std::vector<fs::path>{a, b};
        EXPECT_EQ(soundPackageOrder(install.install()), expected) << size;
    }
}

TEST(SoundPackageOrder, GivesNothingForAnEmptyInstall) {
    test::TempFolder folder;
    EXPECT_TRUE(soundPackageOrder(folder.path()).empty());
}

// One ini text and the names expected from it; name labels the row when it fails.
struct SegmentCase {
    const char* name;
    const char* text;
    std::vector<std::string> names;
};

// A value counts only inside a [PackedDBSegments] section, and the section may occur more than
// once. The semicolon must follow the equals sign, and the path must follow %DataDirectory%
// directly. Names come out without the placeholder, in lower case and with forward slashes:
// "Res\Sound\Foo.package" becomes "res/sound/foo.package". Paths that hold another placeholder,
// climb with ".." or start with a slash are dropped.
const SegmentCase kSegmentCases[] = {
    {"one value", "[PackedDBSegments]\nx=1;%DataDirectory%Res\\Sound\\Foo.package", {"res/sound/foo.package"}},
    {"header in any case, spaces and CRLF",
     "  [packeddbSEGMENTS]  \r\n ; note\r\n x = 1 ; %datadirectory%res/sound/a.package \r\n",
     {"res/sound/a.package"}},
    {"two wanted sections, another between",
     "[PackedDBSegments]\na=1;%DataDirectory%A.package\n[Other]\nb=1;%DataDirectory%B.package\n"
     "[PackedDBSegments]\nc=1;%DataDirectory%C.package\n",
     {"a.package", "c.package"}},
    {"before any section", "a=1;%DataDirectory%A.package\n", {}},
    {"language placeholder", "[PackedDBSegments]\na=1;%DataDirectory%Res\\%Language%\\A.package\n", {}},
    {"climbs out", "[PackedDBSegments]\na=1;%DataDirectory%Res\\..\\A.package\n", {}},
    {"slash after the placeholder", "[PackedDBSegments]\na=1;%DataDirectory%\\A.package\n", {}},
    {"no semicolon", "[PackedDBSegments]\na=%DataDirectory%A.package\n", {}},
    {"no equals sign", "[PackedDBSegments]\n1;%DataDirectory%A.package\n", {}},
    {"semicolon only before the equals sign", "[PackedDBSegments]\n1;a=%DataDirectory%A.package\n", {}},
    {"placeholder alone", "[PackedDBSegments]\na=1;%DataDirectory%\n", {}},
    {"shorter than the placeholder", "[PackedDBSegments]\na=1;%DataDir\n", {}},
    {"another place", "[PackedDBSegments]\na=1;C:\\Res\\A.package\n", {}},
};

TEST(PackedSegments, ReadsTheWantedSectionsValues) {
    for (const SegmentCase& row : kSegmentCases)
        EXPECT_EQ(packedSegments(row.text), row.names) << row.name;
}

TEST(PackedSegments, StopsAt1024Names) {
    std::vector<std::string> files;
    for (int n = 0; n < 1100; ++n)
        files.push_back(fmt::format("f{}.package", n));
    // Of f0 to f1099 the first 1024 are kept, so the last name is f1023.
    std::vector<std::string> names = packedSegments(iniListing(files));
    ASSERT_EQ(names.size(), 1024u);
    EXPECT_EQ(names.back(), "res/sound/f1023.package");
}

} // namespace
} // namespace wrn::audio
