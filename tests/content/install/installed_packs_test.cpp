/*
 * Builds throwaway game installs on disk, with tiny packages, ini files, symlinks and a Wine
 * registry, and checks what findProducts makes of them. The early tests each lay out a folder
 * tree, walk it once and compare the codes, names, numbers and package lists of the products that
 * come back. The later ones share a fixture that finds its products in SetUp and hands the list to
 * the functions that mask, number, order and search the packs. Entry counts in the packages matter
 * only where load order is tested; elsewhere a package is there just to be found.
 */
#include "content/install/installed_packs.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr std::string_view kObjects = "TZData/Res/Objects/objects.package";

// A tiny package whose header counts `entryCount` index entries; objectLoadOrder ranks packages by that.
void writePackage(const fs::path& path, std::uint32_t entryCount = 1) {
    test::RawPackageBuilder builder;
    // The loop number doubles as the instance, so the entries of one package have different keys
    // and the index really holds `entryCount` of them.
    for (std::uint32_t i = 0; i < entryCount; ++i)
        builder.add(0x10, 0x20, i, {std::uint8_t(i)});
    test::writeFile(path, builder.build());
}

std::vector<std::string> codesOf(const std::vector<Product>& products) {
    std::vector<std::string> codes;
    for (const Product& product : products)
        codes.push_back(product.code);
    return codes;
}

// Dropping the folders makes packages from different folders look alike, so a list can rightly
// hold "objects.package" twice.
std::vector<std::string> fileNames(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const fs::path& path : paths)
        names.push_back(path.filename().string());
    return names;
}

// Returns a reference into `products`, so the vector must outlive it and stay unchanged. A missing
// code throws, which fails the calling test, because a function that returns a value can't use
// ASSERT.
const Product& productCoded(const std::vector<Product>& products, std::string_view code) {
    auto found = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.code == code; });
    if (found == products.end()) throw std::runtime_error("no product " + std::string(code));
    return *found;
}

TEST(InstalledPacks, IdentifiesPackFoldersByTheirNames) {
    TempFolder install;
    for (std::string_view folder : {"Base", "The Zora 2 Campus Life", "EP9", "The Zora 2 SpareTime", "Weather"})
        writePackage(install / folder / kObjects);

    std::vector<Product> products = findProducts(install.path());

    // Stops here on a wrong count, since the loop below indexes `expected` with positions in
    // `products`.
    ASSERT_EQ(products.size(), 5u);
    struct Expected {
        std::string_view code, name;
        std::int32_t number;
    };
    // Listed by rising number, not in the order the folders were written: "EP9" was written third
    // but comes last, as sp9 with number 17.
    const Expected expected[] = {
        {"base", "The Zora 2", 0}, {"ep1", "Campus Life", 1},           {"ep5", "Weather", 8},
        {"ep7", "SpareTime", 13},  {"sp9", "Manor & Garden Stuff", 17},
    };
    for (std::size_t i = 0; i < products.size(); ++i) {
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(products[i].code, expected[i].code);
        EXPECT_EQ(products[i].name, expected[i].name);
        EXPECT_EQ(products[i].number, expected[i].number);
        EXPECT_EQ(products[i].objectPackages.size(), 1u);
    }
}

TEST(InstalledPacks, MatchesComponentsByCodeAliasThenContainedWord) {
    struct Case {
        std::string_view text;
        int row;
    };
    // "the zora 2" alone is row 0, yet with "sparetime" behind it the pack's word must win and
    // give 13. "critters and weather" holds the word of row 8 too, but 6 is expected. Text that
    // names no pack gives -1.
    const Case cases[] = {
        {"ep1", 1},
        {"the zora 2", 0},
        {"the zora 2 sparetime", 13},
        {"ep9", 17},
        {"the zora 2 spare time", 13},
        {"critters and weather", 6},
        {"base", 0},
        {"tzdata", -1},
        {"", -1},
        {"zora 2 k&l", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchComponent(c.text), c.row) << c.text;
}

TEST(InstalledPacks, IdentifiesPackBySysAudioIniBeforeItsFolderName) {
    struct Case {
        std::string_view folder, ini, code;
    };
    // The spellings mix upper and lower case, as the match must ignore it. The .bak case shows
    // that the name has to end in .ini, not just contain it.
    const Case cases[] = {
        {"Nightfall", "TZAudioPackedEP3.ini", "ep3"}, // the ini outranks the folder name
        {"Disc A", "tzaudiolocalesp2.ini", "sp2"},
        {"Disc B", "TZAudioUnpackedEP9.ini", "sp9"}, // "ep9" names sp9 through its alias
        {"Disc C", "tzaudiolocaleep0.ini", "?"},     // digit 0 is no pack
        {"Disc D", "tzaudiolocalexp1.ini", "?"},
        {"Disc E", "tzaudiopackedep1.ini.bak", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TempFolder install;
        writePackage(install / c.folder / kObjects);
        test::writeFile(install / c.folder / "TZData/Sys" / c.ini, "");
        // A second ini with an unrelated name, so the right one has to be picked out by its name
        // rather than by being the only file there.
        test::writeFile(install / c.folder / "TZData/Sys/Other.ini", "");

        std::vector<Product> products = findProducts(install.path());

        ASSERT_EQ(products.size(), 1u);
        EXPECT_EQ(products[0].code, c.code);
    }
}

// A Sys folder the walk doesn't enter, a link to a folder, is still read for its audio ini; one without the ini
// leaves the folder name to decide.
TEST(InstalledPacks, ReadsALinkedSysFolderForItsAudioIni) {
    TempFolder install;
    writePackage(install / "Disc A" / kObjects);
    writePackage(install / "Weather" / kObjects);
    // The link targets lie outside both packs, in a folder without packages, so "Audio" adds no
    // product of its own to the result.
    test::writeFile(install / "Audio/A/tzaudiolocalesp2.ini", "");
    fs::create_directories(install / "Audio/None");
    // "SYS" here and "Sys" below: the folder must be found whatever its case, even on a file
    // system that tells the two apart.
    fs::create_symlink(install / "Audio/A", install / "Disc A/TZData/SYS");
    fs::create_symlink(install / "Audio/None", install / "Weather/TZData/Sys");

    std::vector<Product> products = findProducts(install.path());

    EXPECT_THAT(codesOf(products), ElementsAre("sp2", "ep5"));
}

// An install inside a Wine prefix, whose registry names the base game's folder and a pack in a folder the
// pack table doesn't know. Registry position 7 is the game's number for ep5, which is row 8 in release order.
TEST(InstalledPacks, IdentifiesPackFolderThroughTheWineRegistry) {
    TempFolder prefix;
    // Under a Wine prefix drive_c stands for C:, so the registry's C:\Games\Zora\Base is this
    // folder's Base. The registry file itself lies three levels above the install, beside drive_c.
    fs::path install = prefix / "drive_c/Games/Zora";
    writePackage(install / "Base" / kObjects);
    writePackage(install / "Extra Content" / kObjects);
    writePackage(install / "Far Content" / kObjects);
    // Counted from 1, the six commas in EPsInstalled put Zora2EP5.exe at position 7; the empty
    // fields keep their places. Zora2EP1.exe is listed as well, but its Installed value of 0 must
    // keep it from naming "Far Content".
    test::writeFile(prefix / "system.reg", R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Zora2.exe] 1700000000
"Game Registry"="Software\\Halcyon Games\\The Zora 2"
"Path"="C:\\Games\\Zora\\Base"

[Software\\Halcyon Games\\The Zora 2] 1700000000
"EPsInstalled"="Zora2EP1.exe,,,,,,Zora2EP5.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Zora2EP5.exe] 1700000000
"Installed"=dword:00000001
"Path"="C:\\Games\\Zora\\Extra Content"

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Zora2EP1.exe] 1700000000
"Installed"=dword:00000000
"Path"="C:\\Games\\Zora\\Far Content"
)");

    std::vector<Product> products = findProducts(install);

    ASSERT_EQ(codesOf(products), (std::vector<std::string>{"base", "ep5", "?"}));
    EXPECT_EQ(products[1].number, 8);
    EXPECT_THAT(fileNames(products[1].objectPackages), ElementsAre("objects.package"));
    // The four steps up lead from the file to Objects, Res, TZData and then the pack folder, which
    // shows that ep5 was given the registered folder's package.
    EXPECT_EQ(products[1].objectPackages[0].parent_path().parent_path().parent_path().parent_path().filename(),
              "Extra Content");
    EXPECT_EQ(products[2].name, "Far Content"); // registered but not installed
    // The pack rows seen in these tests end at 17 (sp9), and folders that match no pack are
    // numbered from 18 on.
    EXPECT_EQ(products[2].number, 18);
}

TEST(InstalledPacks, GivesEveryUnidentifiedPackageAProductOfItsOwn) {
    TempFolder install;
    writePackage(install / "Res/Objects/objects.package");
    writePackage(install / "Mystery" / kObjects);
    // Two packages in one unknown folder must not be merged: both become products named "Mystery",
    // each with one package.
    writePackage(install / "Mystery/TZData/Res/StuffPack/Objects/objects.package");

    std::vector<Product> products = findProducts(install.path());

    ASSERT_EQ(products.size(), 3u);
    std::vector<std::int32_t> numbers;
    std::vector<std::string> names;
    for (const Product& product : products) {
        EXPECT_EQ(product.code, "?");
        EXPECT_EQ(product.objectPackages.size(), 1u);
        numbers.push_back(product.number);
        names.push_back(product.name);
    }
    EXPECT_THAT(numbers, ElementsAre(18, 19, 20));
    // The numbers are checked in order but the names are not, so the test doesn't fix which of the
    // three packages gets 18.
    EXPECT_THAT(names, UnorderedElementsAre("Res", "Mystery", "Mystery"));
    EXPECT_EQ(gameNumber(products[0]), -1);
    // Unidentified packs have no number in the game, shown by the -1 above, so the game's order
    // leaves them out and nothing remains.
    EXPECT_TRUE(inGameOrder(products).empty());
}

TEST(InstalledPacks, TakesOnlyObjectAndBundlePackagesInTheirFolders) {
    TempFolder install;
    fs::path data = install / "Base/TZData/Res";
    for (std::string_view taken :
         {"Objects/objects.package", "objects/SPObjects.PACKAGE", "StuffPack/Objects/objects.package",
          "Catalog/Bins/Walls.Bundle.Package", "catalog/bins/a.bundle.package"})
        writePackage(data / taken);
    // Each path breaks one rule: a wrong file name, the global catalog bin in other case, a bundle
    // with nothing before its suffix, a bundle outside Bins, an Objects folder under an unexpected
    // parent, and an objects package that lies straight in Res.
    for (std::string_view passed :
         {"Objects/other.package", "Catalog/Bins/GLOBALCATBIN.BUNDLE.PACKAGE", "Catalog/Bins/.bundle.package",
          "Catalog/Other/b.bundle.package", "Things/Objects/objects.package", "Objects.package"})
        writePackage(data / passed);

    std::vector<Product> products = findProducts(install.path());

    ASSERT_EQ(products.size(), 1u);
    EXPECT_THAT(fileNames(products[0].objectPackages),
                ElementsAre("objects.package", "objects.package", "SPObjects.PACKAGE"));
    // Order ignores case: by plain byte values "Walls" would come before "a".
    EXPECT_THAT(fileNames(products[0].bundlePackages), ElementsAre("a.bundle.package", "Walls.Bundle.Package"));
}

TEST(InstalledPacks, RefusesAnInstallWithMoreEntriesThanTheLimit) {
    TempFolder install;
    writePackage(install / "Base" / kObjects); // Base, TZData, Res, Objects and the file: five entries

    // The limit is inclusive: five entries pass with a limit of 5 and throw with 4. Folders count
    // as well as files.
    EXPECT_EQ(findProducts(install.path(), 5).size(), 1u);
    try {
        findProducts(install.path(), 4);
        FAIL() << "an install past the limit was walked";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), install.path().string() + " holds far more files than a game install");
    }
    EXPECT_EQ(kMaxInstallEntries, 500'000u);
}

TEST(InstalledPacks, PassesOverLinkLoopsAndLinksToFoldersAnywhereInTheInstall) {
    TempFolder install;
    writePackage(install / "Base" / kObjects);
    writePackage(install / "Base/TZData/Res/Catalog/Bins/walls.bundle.package");
    fs::path res = install / "Base/TZData/Res";
    // This link names itself and the next two name each other, so asking the system to resolve
    // them fails. The walk has to pass over that error instead of giving up the install.
    fs::create_symlink("loop", res / "loop");
    fs::create_symlink("there", res / "Objects/here");
    fs::create_symlink("here", res / "Objects/there");
    // A relative target starts at the link's own folder, Catalog, so three steps up is Base.
    // Following it would meet the same packages again under ever longer paths.
    fs::create_symlink("../../..", res / "Catalog/up");

    std::vector<Product> products = findProducts(install.path());

    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].code, "base");
    EXPECT_THAT(fileNames(products[0].objectPackages), ElementsAre("objects.package"));
    EXPECT_THAT(fileNames(products[0].bundlePackages), ElementsAre("walls.bundle.package"));
}

// A package that is a link counts for the pack it leads into. An install reached through a link of its own finds
// the same packs under the spelling it was given.
TEST(InstalledPacks, TakesALinkedPackageForThePackItLeadsInto) {
    TempFolder temp;
    const fs::path install = temp / "Game";
    writePackage(install / "Base" / kObjects);
    // Making a link doesn't make its parent folders, so they are created first.
    fs::create_directories(install / "Nightfall/TZData/Res/Objects");
    fs::create_symlink(install / "Base" / kObjects, install / "Nightfall" / kObjects);
    fs::create_symlink(install, temp / "Linked");

    for (const fs::path& given : {install, temp / "Linked"}) {
        SCOPED_TRACE(given.string());
        std::vector<Product> products = findProducts(given);
        ASSERT_EQ(products.size(), 1u);
        EXPECT_EQ(products[0].code, "base");
        // Both paths must begin with `given`: links may be resolved to decide the pack, but the
        // resolved path must not replace the spelling the caller used.
        EXPECT_THAT(products[0].objectPackages,
                    UnorderedElementsAre(given / "Base" / kObjects, given / "Nightfall" / kObjects));
    }
}

TEST(InstalledPacks, FailsForAMissingInstall) {
    TempFolder parent;
    EXPECT_THROW(findProducts(parent / "nothing here"), fs::filesystem_error);
}

// Several packs, stuff packs and bundles, for the orders the rest of the program reads them in.
class SyntheticInstall : public testing::Test {
protected:
    void SetUp() override {
        // The entry counts are chosen for the load order test: 40 puts the base game behind the
        // other packs, and the two packages with 5 entries force a tie.
        writePackage(install / "Base" / kObjects, 40);
        writePackage(install / "Base/TZData/Res/Catalog/Bins/base.bundle.package");
        writePackage(install / "Nightfall" / kObjects, 5);
        writePackage(install / "Nightfall/TZData/Res/Catalog/Bins/night.bundle.package");
        test::writeFile(install / "Nightfall/TZData/Res/Config/shared.txt", "ep2");
        writePackage(install / "Family Play Stuff/TZData/Res/StuffPack/Objects/spobjects.package", 2);
        writePackage(install / "Festive Season Stuff/TZData/Res/StuffPack/Objects/objects.package", 5);
        writePackage(install / "Weather" / kObjects, 3);
        writePackage(install / "City Flats" / kObjects, 9);
        test::writeFile(install / "City Flats/TZData/Res/Config/shared.txt", "ep8");
        writePackage(install / "Unknown Things/Res/Objects/objects.package", 1);
        // Found once, after the tree is complete. A test that changes files afterwards still works
        // with this list.
        products = findProducts(install.path());
    }

    TempFolder install;
    std::vector<Product> products;
};

TEST_F(SyntheticInstall, ListsPacksInReleaseOrder) {
    // sp3 (row 7) comes before ep5 (row 8) although the game numbers them the other way round.
    EXPECT_EQ(codesOf(products), (std::vector<std::string>{"base", "ep2", "sp1", "sp3", "ep5", "ep8", "?"}));
    EXPECT_EQ(products.back().number, 18);
    EXPECT_EQ(products.back().name, "Unknown Things");
}

TEST_F(SyntheticInstall, MasksAndNumbersPacksInTheGamesOwnOrder) {
    EXPECT_EQ(installedPacksMask({}), 0x1000u);
    EXPECT_EQ(installedPacksMask({productCoded(products, "base")}), 0x1001u);
    // Bit 12 is set even for an empty list, so sp3, whose game number is 12, adds no new bit. The
    // others are base 0, ep2 2, sp1 4, ep5 7 and ep8 16; "?" has no number and adds none.
    EXPECT_EQ(installedPacksMask(products), 0x1000u | 1u << 0 | 1u << 2 | 1u << 4 | 1u << 7 | 1u << 16);

    EXPECT_EQ(gameNumber(productCoded(products, "sp3")), 12);
    EXPECT_EQ(gameNumber(productCoded(products, "ep5")), 7);
    EXPECT_EQ(gameNumber(productCoded(products, "?")), -1);
    EXPECT_EQ(codesOf(inGameOrder(products)), (std::vector<std::string>{"base", "ep2", "sp1", "ep5", "sp3", "ep8"}));
}

TEST_F(SyntheticInstall, LoadsSmallerObjectPackagesFirstThenStuffPackObjectsThenBundles) {
    std::vector<fs::path> order = objectLoadOrder(products);

    std::vector<std::string> folders;
    for (const fs::path& package : order) {
        // The first part of the path below the install is the pack folder, which tells apart
        // packages of the same file name.
        fs::path relative = package.lexically_relative(install.path());
        folders.push_back(relative.begin()->string() + ":" + package.filename().string());
    }
    // The group comes before the size: spobjects.package has only 2 entries but follows Base with
    // 40. "Festive Season Stuff" also keeps its package under StuffPack, yet it is sorted with the
    // first group, so the file name decides and not the folder. Equal counts fall back to the
    // lower product number, 2 before 7.
    EXPECT_THAT(folders, ElementsAre("Unknown Things:objects.package",       // 1 entry, number 18
                                     "Weather:objects.package",              // 3 entries
                                     "Nightfall:objects.package",            // 5 entries, number 2
                                     "Festive Season Stuff:objects.package", // 5 entries, number 7
                                     "City Flats:objects.package",           // 9 entries
                                     "Base:objects.package",                 // 40 entries
                                     "Family Play Stuff:spobjects.package", "Base:base.bundle.package",
                                     "Nightfall:night.bundle.package"));
}

TEST_F(SyntheticInstall, TakesADataFileFromTheNewestPackThatHasIt) {
    // The path is relative to a pack's TZData folder. The unknown pack has the highest number, 18,
    // but lacks the file, so the search must go on to ep8.
    std::optional<fs::path> shared = newestDataFile(products, "Res/Config/shared.txt");
    ASSERT_TRUE(shared);
    EXPECT_EQ(test::readFile(*shared), test::bytesOf("ep8"));
    EXPECT_FALSE(newestDataFile(products, "Res/Config/missing.txt"));

    std::vector<Product> withoutCityFlats = products;
    std::erase_if(withoutCityFlats, [](const Product& p) { return p.code == "ep8"; });
    shared = newestDataFile(withoutCityFlats, "Res/Config/shared.txt");
    ASSERT_TRUE(shared);
    EXPECT_EQ(test::readFile(*shared), test::bytesOf("ep2"));
}

TEST_F(SyntheticInstall, PropagatesAnObjectPackageWhoseHeaderCantBeRead) {
    // The products were found while the package was still whole, so this failure comes from
    // reading the header during ordering. It must reach the caller rather than give the package
    // some made-up rank.
    test::writeFile(install / "Weather" / kObjects, "short");
    EXPECT_THROW(objectLoadOrder(products), std::runtime_error);
}

} // namespace
} // namespace wrn::content
